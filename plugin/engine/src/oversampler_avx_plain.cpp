// Built with AVX only (and, for 32-bit Windows, stack realignment), for processors with AVX but not
// FMA: each multiply-add a multiply and an add, as the SSE2 two lanes do, two frames per register. No
// standard header here (see oversampler_avx.cpp).
#include "oversampler_wide.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "oversampler_kernel.h"

namespace lindrel {
namespace {

struct PlainTwoFrames {
  using T = __m256d;
  static constexpr int kFrames = 2;
  static T loadAligned(const double* p) { return _mm256_load_pd(p); }
  static T add(T a, T b) { return _mm256_add_pd(a, b); }
  static T fma(T a, T b, T c) { return _mm256_add_pd(_mm256_mul_pd(a, b), c); }
  static T set1(double x) { return _mm256_set1_pd(x); }
  static T zero() { return _mm256_setzero_pd(); }
};

// Four sums in flight with the sixteen registers of x86-64 (a tenth faster than the SSE2 lanes here),
// two with the eight of 32-bit x86.
#if defined(__x86_64__)
constexpr int kSums = 4;
#else
constexpr int kSums = 2;
#endif

}  // namespace

int oversampleAvxPlain(const double* lines, const double* evenTaps, double centre, int count, double* sub) {
  const __m256d c2 = _mm256_set1_pd(centre);
  constexpr int kStep = 2 * kSums;
  int i = 0;
  for (; i + kStep <= count; i += kStep) {
    auto at = [lines, i](int offset) { return alignedFrames<PlainTwoFrames>(lines, i, offset); };
    __m256d sums[kSums];
    oversampleRegisters<PlainTwoFrames, kSums>(at, evenTaps, sums);
#pragma GCC unroll 16
    for (int k = 0; k < kSums; ++k) {
      const int f = i + 2 * k;
      const __m256d b = _mm256_mul_pd(c2, at(64 + 2 * k));
      _mm256_storeu_pd(sub + 4 * f, _mm256_permute2f128_pd(sums[k], b, 0x20));
      _mm256_storeu_pd(sub + 4 * f + 4, _mm256_permute2f128_pd(sums[k], b, 0x31));
    }
  }
  return i;
}

}  // namespace lindrel

#else

namespace lindrel {
int oversampleAvxPlain(const double*, const double*, double, int, double*) { return 0; }
}  // namespace lindrel

#endif
