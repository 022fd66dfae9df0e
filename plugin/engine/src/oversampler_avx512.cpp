// Built with AVX-512F and FMA (and, for 32-bit Windows, stack realignment); called only where the
// processor has both. No standard header here (see oversampler_avx.cpp).
#include "oversampler_wide.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "oversampler_kernel.h"

namespace lindrel {
namespace {

struct FourFrames {
  using T = __m512d;
  static constexpr int kFrames = 4;
  static T loadAligned(const double* p) { return _mm512_load_pd(p); }
  static T add(T a, T b) { return _mm512_add_pd(a, b); }
  static T fma(T a, T b, T c) { return _mm512_fmadd_pd(a, b, c); }
  static T set1(double x) { return _mm512_set1_pd(x); }
  static T zero() { return _mm512_setzero_pd(); }
};

// Sums in flight per pass, each two chains of fused multiply-adds, by measurement: four (sixteen frames)
// with the 32 registers of x86-64, three with the eight of 32-bit x86, where four spill.
#if defined(__x86_64__)
constexpr int kSums = 4;
#else
constexpr int kSums = 3;
#endif

}  // namespace

int oversampleAvx512(const double* lines, const double* evenTaps, double centre, int count, double* sub) {
  const __m512d centreTap = _mm512_set1_pd(centre);
  // (uA, uB) of the first two frames of a register, then of the last two.
  const __m512i firstTwo = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
  const __m512i lastTwo = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
  constexpr int kStep = 4 * kSums;
  int i = 0;
  for (; i + kStep <= count; i += kStep) {
    auto at = [lines, i](int offset) { return alignedFrames<FourFrames>(lines, i, offset); };
    __m512d sums[kSums];
    oversampleRegisters<FourFrames, kSums>(at, evenTaps, sums);
#pragma GCC unroll 16
    for (int k = 0; k < kSums; ++k) {
      const int f = i + 4 * k;
      const __m512d b = _mm512_mul_pd(centreTap, at(64 + 4 * k));
      _mm512_storeu_pd(sub + 4 * f, _mm512_permutex2var_pd(sums[k], firstTwo, b));
      _mm512_storeu_pd(sub + 4 * f + 8, _mm512_permutex2var_pd(sums[k], lastTwo, b));
    }
  }
  return i;
}

}  // namespace lindrel

#else

namespace lindrel {
int oversampleAvx512(const double*, const double*, double, int, double*) { return 0; }
}  // namespace lindrel

#endif
