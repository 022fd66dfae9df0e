#pragma once
// Two doubles (left, right) handled as one value: an SSE2 register where available, two plain lanes
// otherwise. Each operation is the exact per-lane IEEE operation, so a pair computes bit for bit what
// two scalar computations would.

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lindrel {

#if defined(__SSE2__)

struct Pair {
  __m128d v;
  static Pair of(double l, double r) { return {_mm_set_pd(r, l)}; }
  static Pair both(double x) { return {_mm_set1_pd(x)}; }
  static Pair load(const double* p) { return {_mm_loadu_pd(p)}; }
  void store(double* p) const { _mm_storeu_pd(p, v); }
  double left() const { return _mm_cvtsd_f64(v); }
  double right() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
};

inline Pair operator+(Pair a, Pair b) { return {_mm_add_pd(a.v, b.v)}; }
inline Pair operator-(Pair a, Pair b) { return {_mm_sub_pd(a.v, b.v)}; }
inline Pair operator*(Pair a, Pair b) { return {_mm_mul_pd(a.v, b.v)}; }
inline Pair operator-(Pair a) { return {_mm_xor_pd(a.v, _mm_set1_pd(-0.0))}; }
inline Pair& operator+=(Pair& a, Pair b) { return a = a + b; }
inline Pair abs(Pair a) { return {_mm_andnot_pd(_mm_set1_pd(-0.0), a.v)}; }
// The larger of peak and x per lane, keeping peak where x is not a number (as std::max(peak, x)).
inline Pair keepLarger(Pair peak, Pair x) { return {_mm_max_pd(x.v, peak.v)}; }
inline Pair operator/(Pair a, Pair b) { return {_mm_div_pd(a.v, b.v)}; }

struct PairMask {
  __m128d m;
};
inline PairMask greater(Pair a, Pair b) { return {_mm_cmpgt_pd(a.v, b.v)}; }
inline PairMask greaterEqual(Pair a, Pair b) { return {_mm_cmpge_pd(a.v, b.v)}; }
inline PairMask lessEqual(Pair a, Pair b) { return {_mm_cmple_pd(a.v, b.v)}; }
inline Pair select(PairMask m, Pair ifTrue, Pair ifFalse) {
  return {_mm_or_pd(_mm_and_pd(m.m, ifTrue.v), _mm_andnot_pd(m.m, ifFalse.v))};
}

#else

struct Pair {
  double l, r;
  static Pair of(double left, double right) { return {left, right}; }
  static Pair both(double x) { return {x, x}; }
  static Pair load(const double* p) { return {p[0], p[1]}; }
  void store(double* p) const { p[0] = l; p[1] = r; }
  double left() const { return l; }
  double right() const { return r; }
};

inline Pair operator+(Pair a, Pair b) { return {a.l + b.l, a.r + b.r}; }
inline Pair operator-(Pair a, Pair b) { return {a.l - b.l, a.r - b.r}; }
inline Pair operator*(Pair a, Pair b) { return {a.l * b.l, a.r * b.r}; }
inline Pair operator-(Pair a) { return {-a.l, -a.r}; }
inline Pair& operator+=(Pair& a, Pair b) { return a = a + b; }
inline Pair abs(Pair a) { return {a.l < 0 ? -a.l : a.l, a.r < 0 ? -a.r : a.r}; }
inline Pair keepLarger(Pair peak, Pair x) { return {peak.l < x.l ? x.l : peak.l, peak.r < x.r ? x.r : peak.r}; }
inline Pair operator/(Pair a, Pair b) { return {a.l / b.l, a.r / b.r}; }

struct PairMask {
  bool l, r;
};
inline PairMask greater(Pair a, Pair b) { return {a.l > b.l, a.r > b.r}; }
inline PairMask greaterEqual(Pair a, Pair b) { return {a.l >= b.l, a.r >= b.r}; }
inline PairMask lessEqual(Pair a, Pair b) { return {a.l <= b.l, a.r <= b.r}; }
inline Pair select(PairMask m, Pair ifTrue, Pair ifFalse) { return {m.l ? ifTrue.l : ifFalse.l, m.r ? ifTrue.r : ifFalse.r}; }

#endif

}  // namespace lindrel
