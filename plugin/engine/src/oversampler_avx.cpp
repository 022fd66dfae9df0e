// Built with AVX and FMA (and, for 32-bit Windows, stack realignment); called only where the processor
// has both (nothing here needs AVX2). No standard header here: an inline function instantiated in this
// file could be picked by the linker for callers on any processor.
#include "oversampler_wide.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "oversampler_kernel.h"

namespace lindrel {
namespace {

struct OneFrame {
  using T = __m128d;
  static constexpr int kFrames = 1;
  static T load(const double* p) { return _mm_loadu_pd(p); }
  static T add(T a, T b) { return _mm_add_pd(a, b); }
  static T fma(T a, T b, T c) { return _mm_fmadd_pd(a, b, c); }
  static T set1(double x) { return _mm_set1_pd(x); }
  static T zero() { return _mm_setzero_pd(); }
};

struct TwoFrames {
  using T = __m256d;
  static constexpr int kFrames = 2;
  static T load(const double* p) { return _mm256_loadu_pd(p); }
  static T add(T a, T b) { return _mm256_add_pd(a, b); }
  static T fma(T a, T b, T c) { return _mm256_fmadd_pd(a, b, c); }
  static T set1(double x) { return _mm256_set1_pd(x); }
  static T zero() { return _mm256_setzero_pd(); }
};

// Four sums in flight hide the latency of the fused multiply-add; six or eight were slower, also with
// the sixteen registers of x86-64.
constexpr int kSums = 4;

}  // namespace

void oversampleAvx(const double* line, const double* evenTaps, double centre, int count, double* sub) {
  auto at2 = [line](int j) { return _mm256_loadu_pd(line + 2 * j); };
  const __m256d c2 = _mm256_set1_pd(centre);
  constexpr int kStep = 2 * kSums;
  int i = 0;
  for (; i + kStep <= count; i += kStep) {
    __m256d sums[kSums];
    oversampleRegisters<TwoFrames, kSums>(line, evenTaps, i, sums);
#pragma GCC unroll 16
    for (int k = 0; k < kSums; ++k) {
      const int f = i + 2 * k;
      const __m256d b = _mm256_mul_pd(c2, at2(64 + f));
      // (uA, uB) of frame f, then of frame f + 1.
      _mm256_storeu_pd(sub + 4 * f, _mm256_permute2f128_pd(sums[k], b, 0x20));
      _mm256_storeu_pd(sub + 4 * f + 4, _mm256_permute2f128_pd(sums[k], b, 0x31));
    }
  }
  const __m128d c1 = _mm_set1_pd(centre);
  for (; i < count; ++i) {
    __m128d sum;
    oversampleRegisters<OneFrame, 1>(line, evenTaps, i, &sum);
    _mm_storeu_pd(sub + 4 * i, sum);
    _mm_storeu_pd(sub + 4 * i + 2, _mm_mul_pd(c1, _mm_loadu_pd(line + 2 * (64 + i))));
  }
}

}  // namespace lindrel

#else

namespace lindrel {
void oversampleAvx(const double*, const double*, double, int, double*) {}
}  // namespace lindrel

#endif
