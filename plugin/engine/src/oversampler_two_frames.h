#pragma once
// The oversampler's passes with two frames per 256-bit register: with fused multiply-adds (files built
// with AVX and FMA) or, for processors with AVX but not FMA, with a multiply and an add (files built
// with AVX alone). Include <immintrin.h> first.

#include "oversampler_kernel.h"

namespace lindrel {

template <bool kFused>
struct TwoFrames {
  using T = __m256d;
  static constexpr int kFrames = 2;
  static T loadAligned(const double* p) { return _mm256_load_pd(p); }
  static T add(T a, T b) { return _mm256_add_pd(a, b); }
  static T fma(T a, T b, T c) {
    if constexpr (kFused) return _mm256_fmadd_pd(a, b, c);
    else return _mm256_add_pd(_mm256_mul_pd(a, b), c);
  }
  static T set1(double x) { return _mm256_set1_pd(x); }
  static T zero() { return _mm256_setzero_pd(); }
};

// Frames from `first` on (even) in whole passes of kSums registers; returns the first frame left.
template <bool kFused, int kSums>
[[gnu::always_inline]] inline int oversampleTwoFramePasses(const double* lines, int first, const double* evenTaps,
                                                           double centre, int count, double* sub) {
  using V = TwoFrames<kFused>;
  const __m256d c2 = _mm256_set1_pd(centre);
  constexpr int kStep = 2 * kSums;
  int i = first;
  for (; i + kStep <= count; i += kStep) {
    auto at = [lines, i](int offset) { return alignedFrames<V>(lines, i, offset); };
    __m256d sums[kSums];
    oversampleRegisters<V, kSums>(at, evenTaps, sums);
#pragma GCC unroll 16
    for (int k = 0; k < kSums; ++k) {
      const int f = i + 2 * k;
      const __m256d b = _mm256_mul_pd(c2, at(64 + 2 * k));
      // (uA, uB) of frame f, then of frame f + 1.
      _mm256_storeu_pd(sub + 4 * f, _mm256_permute2f128_pd(sums[k], b, 0x20));
      _mm256_storeu_pd(sub + 4 * f + 4, _mm256_permute2f128_pd(sums[k], b, 0x31));
    }
  }
  return i;
}

}  // namespace lindrel
