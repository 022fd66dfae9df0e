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
  static T load(const double* p) { return _mm512_loadu_pd(p); }
  static T add(T a, T b) { return _mm512_add_pd(a, b); }
  static T fma(T a, T b, T c) { return _mm512_fmadd_pd(a, b, c); }
  static T set1(double x) { return _mm512_set1_pd(x); }
  static T zero() { return _mm512_setzero_pd(); }
};

// Four sums in flight, sixteen frames per pass.
constexpr int kSums = 4;

}  // namespace

int oversampleAvx512(const double* line, const double* evenTaps, double centre, int count, double* sub) {
  auto at = [line](int j) { return _mm512_loadu_pd(line + 2 * j); };
  const __m512d c = _mm512_set1_pd(centre);
  // (uA, uB) of the first two frames of a register, then of the last two.
  const __m512i firstTwo = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
  const __m512i lastTwo = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
  constexpr int kStep = 4 * kSums;
  int i = 0;
  for (; i + kStep <= count; i += kStep) {
    __m512d sums[kSums];
    oversampleRegisters<FourFrames, kSums>(line, evenTaps, i, sums);
#pragma GCC unroll 16
    for (int k = 0; k < kSums; ++k) {
      const int f = i + 4 * k;
      const __m512d b = _mm512_mul_pd(c, at(64 + f));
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
