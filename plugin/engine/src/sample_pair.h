#pragma once
// Two doubles (left, right) handled as one value: an SSE2 or NEON register where available, two plain
// lanes otherwise. Each operation is the exact per-lane IEEE operation, so a pair computes bit for bit
// what two scalar computations of the same build would. Everything is always inlined: the kernels built for AVX2 use pairs
// too, and no out-of-line copy of theirs may stand in for the baseline's.

#include "engine/fused_multiply_add.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__FMA__)
#include <immintrin.h>
#endif
#if defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace lindrel {

#define LINDREL_PAIR_INLINE [[gnu::always_inline]] inline

#if defined(__SSE2__)

struct Pair {
  __m128d v;
  LINDREL_PAIR_INLINE static Pair of(double l, double r) { return {_mm_set_pd(r, l)}; }
  LINDREL_PAIR_INLINE static Pair both(double x) { return {_mm_set1_pd(x)}; }
  LINDREL_PAIR_INLINE static Pair load(const double* p) { return {_mm_loadu_pd(p)}; }
  LINDREL_PAIR_INLINE void store(double* p) const { _mm_storeu_pd(p, v); }
  LINDREL_PAIR_INLINE double left() const { return _mm_cvtsd_f64(v); }
  LINDREL_PAIR_INLINE double right() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
};

LINDREL_PAIR_INLINE Pair operator+(Pair a, Pair b) { return {_mm_add_pd(a.v, b.v)}; }
LINDREL_PAIR_INLINE Pair operator-(Pair a, Pair b) { return {_mm_sub_pd(a.v, b.v)}; }
LINDREL_PAIR_INLINE Pair operator*(Pair a, Pair b) { return {_mm_mul_pd(a.v, b.v)}; }
LINDREL_PAIR_INLINE Pair operator-(Pair a) { return {_mm_xor_pd(a.v, _mm_set1_pd(-0.0))}; }
LINDREL_PAIR_INLINE Pair& operator+=(Pair& a, Pair b) { return a = a + b; }
LINDREL_PAIR_INLINE Pair abs(Pair a) { return {_mm_andnot_pd(_mm_set1_pd(-0.0), a.v)}; }
// The larger of peak and x per lane, keeping peak where x is not a number (as std::max(peak, x)).
LINDREL_PAIR_INLINE Pair keepLarger(Pair peak, Pair x) { return {_mm_max_pd(x.v, peak.v)}; }
LINDREL_PAIR_INLINE Pair operator/(Pair a, Pair b) { return {_mm_div_pd(a.v, b.v)}; }

// a * b + c and c - a * b: one rounding each with the FMA instructions. Without them, a multiply and
// an add, rounded apiece: processors without FMA run their own arithmetic, within 1e-9 of the signal
// of the fused one (the emulated fused form, a hundred times slower, is the tests' reference).
#if defined(__FMA__)
LINDREL_PAIR_INLINE Pair mulAdd(Pair a, Pair b, Pair c) { return {_mm_fmadd_pd(a.v, b.v, c.v)}; }
LINDREL_PAIR_INLINE Pair negMulAdd(Pair a, Pair b, Pair c) { return {_mm_fnmadd_pd(a.v, b.v, c.v)}; }
#else
LINDREL_PAIR_INLINE Pair mulAdd(Pair a, Pair b, Pair c) { return {_mm_add_pd(_mm_mul_pd(a.v, b.v), c.v)}; }
LINDREL_PAIR_INLINE Pair negMulAdd(Pair a, Pair b, Pair c) { return {_mm_sub_pd(c.v, _mm_mul_pd(a.v, b.v))}; }
#endif

struct PairMask {
  __m128d m;
};
LINDREL_PAIR_INLINE PairMask greater(Pair a, Pair b) { return {_mm_cmpgt_pd(a.v, b.v)}; }
LINDREL_PAIR_INLINE PairMask greaterEqual(Pair a, Pair b) { return {_mm_cmpge_pd(a.v, b.v)}; }
LINDREL_PAIR_INLINE PairMask lessEqual(Pair a, Pair b) { return {_mm_cmple_pd(a.v, b.v)}; }
LINDREL_PAIR_INLINE Pair select(PairMask m, Pair ifTrue, Pair ifFalse) {
  return {_mm_or_pd(_mm_and_pd(m.m, ifTrue.v), _mm_andnot_pd(m.m, ifFalse.v))};
}

#elif defined(__aarch64__)

// NEON: every 64-bit ARM processor has two-lane doubles and fused multiply-adds.
struct Pair {
  float64x2_t v;
  LINDREL_PAIR_INLINE static Pair of(double l, double r) { return {vsetq_lane_f64(r, vdupq_n_f64(l), 1)}; }
  LINDREL_PAIR_INLINE static Pair both(double x) { return {vdupq_n_f64(x)}; }
  LINDREL_PAIR_INLINE static Pair load(const double* p) { return {vld1q_f64(p)}; }
  LINDREL_PAIR_INLINE void store(double* p) const { vst1q_f64(p, v); }
  LINDREL_PAIR_INLINE double left() const { return vgetq_lane_f64(v, 0); }
  LINDREL_PAIR_INLINE double right() const { return vgetq_lane_f64(v, 1); }
};

LINDREL_PAIR_INLINE Pair operator+(Pair a, Pair b) { return {vaddq_f64(a.v, b.v)}; }
LINDREL_PAIR_INLINE Pair operator-(Pair a, Pair b) { return {vsubq_f64(a.v, b.v)}; }
LINDREL_PAIR_INLINE Pair operator*(Pair a, Pair b) { return {vmulq_f64(a.v, b.v)}; }
LINDREL_PAIR_INLINE Pair operator-(Pair a) { return {vnegq_f64(a.v)}; }
LINDREL_PAIR_INLINE Pair& operator+=(Pair& a, Pair b) { return a = a + b; }
LINDREL_PAIR_INLINE Pair abs(Pair a) { return {vabsq_f64(a.v)}; }
// As std::max(peak, x): where either is not a number, peak (fmax would take the number).
LINDREL_PAIR_INLINE Pair keepLarger(Pair peak, Pair x) { return {vbslq_f64(vcltq_f64(peak.v, x.v), x.v, peak.v)}; }
LINDREL_PAIR_INLINE Pair operator/(Pair a, Pair b) { return {vdivq_f64(a.v, b.v)}; }

LINDREL_PAIR_INLINE Pair mulAdd(Pair a, Pair b, Pair c) { return {vfmaq_f64(c.v, a.v, b.v)}; }
LINDREL_PAIR_INLINE Pair negMulAdd(Pair a, Pair b, Pair c) { return {vfmsq_f64(c.v, a.v, b.v)}; }

struct PairMask {
  uint64x2_t m;
};
LINDREL_PAIR_INLINE PairMask greater(Pair a, Pair b) { return {vcgtq_f64(a.v, b.v)}; }
LINDREL_PAIR_INLINE PairMask greaterEqual(Pair a, Pair b) { return {vcgeq_f64(a.v, b.v)}; }
LINDREL_PAIR_INLINE PairMask lessEqual(Pair a, Pair b) { return {vcleq_f64(a.v, b.v)}; }
LINDREL_PAIR_INLINE Pair select(PairMask m, Pair ifTrue, Pair ifFalse) { return {vbslq_f64(m.m, ifTrue.v, ifFalse.v)}; }

#else

struct Pair {
  double l, r;
  LINDREL_PAIR_INLINE static Pair of(double left, double right) { return {left, right}; }
  LINDREL_PAIR_INLINE static Pair both(double x) { return {x, x}; }
  LINDREL_PAIR_INLINE static Pair load(const double* p) { return {p[0], p[1]}; }
  LINDREL_PAIR_INLINE void store(double* p) const { p[0] = l; p[1] = r; }
  LINDREL_PAIR_INLINE double left() const { return l; }
  LINDREL_PAIR_INLINE double right() const { return r; }
};

LINDREL_PAIR_INLINE Pair operator+(Pair a, Pair b) { return {a.l + b.l, a.r + b.r}; }
LINDREL_PAIR_INLINE Pair operator-(Pair a, Pair b) { return {a.l - b.l, a.r - b.r}; }
LINDREL_PAIR_INLINE Pair operator*(Pair a, Pair b) { return {a.l * b.l, a.r * b.r}; }
LINDREL_PAIR_INLINE Pair operator-(Pair a) { return {-a.l, -a.r}; }
LINDREL_PAIR_INLINE Pair& operator+=(Pair& a, Pair b) { return a = a + b; }
LINDREL_PAIR_INLINE Pair abs(Pair a) { return {a.l < 0 ? -a.l : a.l, a.r < 0 ? -a.r : a.r}; }
LINDREL_PAIR_INLINE Pair keepLarger(Pair peak, Pair x) { return {peak.l < x.l ? x.l : peak.l, peak.r < x.r ? x.r : peak.r}; }
LINDREL_PAIR_INLINE Pair operator/(Pair a, Pair b) { return {a.l / b.l, a.r / b.r}; }

LINDREL_PAIR_INLINE Pair mulAdd(Pair a, Pair b, Pair c) {
  return {fusedMultiplyAdd(a.l, b.l, c.l), fusedMultiplyAdd(a.r, b.r, c.r)};
}
LINDREL_PAIR_INLINE Pair negMulAdd(Pair a, Pair b, Pair c) { return mulAdd(-a, b, c); }

struct PairMask {
  bool l, r;
};
LINDREL_PAIR_INLINE PairMask greater(Pair a, Pair b) { return {a.l > b.l, a.r > b.r}; }
LINDREL_PAIR_INLINE PairMask greaterEqual(Pair a, Pair b) { return {a.l >= b.l, a.r >= b.r}; }
LINDREL_PAIR_INLINE PairMask lessEqual(Pair a, Pair b) { return {a.l <= b.l, a.r <= b.r}; }
LINDREL_PAIR_INLINE Pair select(PairMask m, Pair ifTrue, Pair ifFalse) { return {m.l ? ifTrue.l : ifFalse.l, m.r ? ifTrue.r : ifFalse.r}; }

#endif

}  // namespace lindrel
