// Built with -mavx512f on x86 (and -mstackrealign on 32-bit). The register type is local to this file,
// so no AVX-512 copy of a shared inline function can stand in for the SSE2 one elsewhere.
#include "section_chain.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__AVX512F__)
// GCC 12's own AVX-512 intrinsics pass an "undefined" vector that its warnings then report as unset.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include <cstdint>

#include "section_chain_wide.h"

namespace lindrel {
namespace {

// Four sections, each a (left, right) pair.
struct Oct {
  static constexpr int kSections = 4;
  __m512d v;

  static __m256d join(__m128d lo, __m128d hi) { return _mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1); }
  static Oct gather(const __m128d* p) {
    return {_mm512_shuffle_f64x2(_mm512_castpd256_pd512(join(p[0], p[1])), _mm512_castpd256_pd512(join(p[2], p[3])),
                                 0x44)};
  }
  static __m128d lane(Oct q, int j) {
    switch (j) {
      case 1: return _mm512_castpd512_pd128(_mm512_shuffle_f64x2(q.v, q.v, 1));
      case 2: return _mm512_castpd512_pd128(_mm512_shuffle_f64x2(q.v, q.v, 2));
      case 3: return _mm512_castpd512_pd128(_mm512_shuffle_f64x2(q.v, q.v, 3));
      default: return _mm512_castpd512_pd128(q.v);
    }
  }
  static Oct shiftIn(Oct previous, Oct self) {
    return {_mm512_castsi512_pd(_mm512_alignr_epi64(_mm512_castpd_si512(self.v), _mm512_castpd_si512(previous.v), 6))};
  }
  // now's sections where bit j of `sections` is set, before's elsewhere.
  static Oct choose(int sections, Oct now, Oct before) {
    // Each section's bit twice: its left and right lanes.
    unsigned lanes = static_cast<unsigned>(sections);
    lanes = (lanes | lanes << 2) & 0x33u;
    lanes = (lanes | lanes << 1) & 0x55u;
    return {_mm512_mask_blend_pd(static_cast<__mmask8>(lanes | lanes << 1), before.v, now.v)};
  }
  // x broadcast to every section and then shifted in as the last section of a register would be: no
  // index vector to hold in a register, which 32-bit x86 has too few of.
  static Oct shiftInInput(__m128d x, Oct self) {
    return shiftIn({_mm512_castps_pd(_mm512_broadcast_f32x4(_mm_castpd_ps(x)))}, self);
  }
};

inline Oct operator+(Oct a, Oct b) { return {_mm512_add_pd(a.v, b.v)}; }
inline Oct operator-(Oct a, Oct b) { return {_mm512_sub_pd(a.v, b.v)}; }
inline Oct operator*(Oct a, Oct b) { return {_mm512_mul_pd(a.v, b.v)}; }
inline Oct mulAdd(Oct a, Oct b, Oct c) { return {_mm512_fmadd_pd(a.v, b.v, c.v)}; }
inline Oct negMulAdd(Oct a, Oct b, Oct c) { return {_mm512_fnmadd_pd(a.v, b.v, c.v)}; }
inline Oct operator-(Oct a) {
  return {_mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a.v), _mm512_set1_epi64(INT64_MIN)))};
}

}  // namespace

void fullStepsAvx512(LaneSection<Pair>* sections, int count, Pair* carry, double* pairs, int from, int to,
                     int length, StepKind kind, KeptRegisters* kept) {
  wide::fullSteps<Oct>(sections, count, carry, pairs, from, to, length, kind, kept);
}

bool wideGlidesWhole(FullSteps wide) { return wide == fullStepsAvx512 && wide::kGlideInRegisters<Oct>; }

}  // namespace lindrel

#else

namespace lindrel {
void fullStepsAvx512(LaneSection<Pair>*, int, Pair*, double*, int, int, int, StepKind, KeptRegisters*) {}
bool wideGlidesWhole(FullSteps) { return false; }
}  // namespace lindrel

#endif
