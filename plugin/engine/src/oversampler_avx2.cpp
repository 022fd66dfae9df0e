/*
 * Turns each input frame into two output frames: uA, a symmetric 128-point sum over the even taps,
 * and uB, an older input frame scaled by the centre tap. Both versions run the same arithmetic on
 * interleaved left/right doubles, one with two frames per register and the other with four. Each
 * keeps four running sums per pass, then interleaves them with the centre products into sub, four
 * doubles per input frame.
 */
#include "oversampler_avx2.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace lindrel {

// Enables the instructions for the marked functions alone, so the caller must check the processor
// first. The lambdas carry the mark too, since the intrinsics can only be inlined into code built
// for the same target.
#define LINDREL_AVX2 __attribute__((target("avx2")))

// x_k of the chunk sits at line[2 * (128 + k)]; one load brings frames i and i + 1 of a tap.
LINDREL_AVX2 void oversampleAvx2(const double* line, const double* evenTaps, double centre, int count, double* sub) {
  auto at = [line](int j) LINDREL_AVX2 { return _mm256_loadu_pd(line + 2 * j); };
  const __m256d c = _mm256_set1_pd(centre);
  // Each pass handles eight whole frames, so a count of 12 would read and write 16.
  for (int i = 0; i < count; i += 8) {
    const __m256d h0 = _mm256_set1_pd(evenTaps[0]);
    // Adding to zero first turns a product of -0.0 into +0.0, as a sum started from 0 does.
    const __m256d zero = _mm256_setzero_pd();
    // Four named sums (not an array) so they stay in registers.
    __m256d s0 = _mm256_add_pd(zero, _mm256_mul_pd(h0, _mm256_add_pd(at(128 + i), at(127 + i))));
    __m256d s1 = _mm256_add_pd(zero, _mm256_mul_pd(h0, _mm256_add_pd(at(130 + i), at(129 + i))));
    __m256d s2 = _mm256_add_pd(zero, _mm256_mul_pd(h0, _mm256_add_pd(at(132 + i), at(131 + i))));
    __m256d s3 = _mm256_add_pd(zero, _mm256_mul_pd(h0, _mm256_add_pd(at(134 + i), at(133 + i))));
    // Tap 0 stays outside because its pair is 128 + i and 127 + i; the formula here would give i
    // and 127 + i. The two indices close in on each other, from 1 and 126 at i = 0 to 63 and 64.
    for (int n = 1; n < 64; ++n) {
      const __m256d h = _mm256_set1_pd(evenTaps[n]);
      s0 = _mm256_add_pd(s0, _mm256_mul_pd(h, _mm256_add_pd(at(i + n), at(127 + i - n))));
      s1 = _mm256_add_pd(s1, _mm256_mul_pd(h, _mm256_add_pd(at(i + 2 + n), at(129 + i - n))));
      s2 = _mm256_add_pd(s2, _mm256_mul_pd(h, _mm256_add_pd(at(i + 4 + n), at(131 + i - n))));
      s3 = _mm256_add_pd(s3, _mm256_mul_pd(h, _mm256_add_pd(at(i + 6 + n), at(133 + i - n))));
    }
    const __m256d sums[4] = {s0, s1, s2, s3};
    for (int k = 0; k < 4; ++k) {
      const int f = i + 2 * k;
      const __m256d b = _mm256_mul_pd(c, at(64 + f));
      // (uA, uB) of frame f, then of frame f + 1.
      _mm256_storeu_pd(sub + 4 * f, _mm256_permute2f128_pd(sums[k], b, 0x20));
      _mm256_storeu_pd(sub + 4 * f + 4, _mm256_permute2f128_pd(sums[k], b, 0x31));
    }
  }
}

#define LINDREL_AVX512 __attribute__((target("avx512f")))

// The same for frames i to i + 3 per register, sixteen frames per pass.
LINDREL_AVX512 void oversampleAvx512(const double* line, const double* evenTaps, double centre, int count,
                                     double* sub) {
  auto at = [line](int j) LINDREL_AVX512 { return _mm512_loadu_pd(line + 2 * j); };
  const __m512d c = _mm512_set1_pd(centre);
  // (uA, uB) of the first two frames of a register, then of the last two.
  const __m512i firstTwo = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
  // Lanes are listed from the highest down; indices below 8 pick from the sums and the others from
  // the centre products. Read upward, this gives 4, 5, 12, 13 for the third frame and 6, 7, 14, 15
  // for the fourth.
  const __m512i lastTwo = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
  // The count must be a multiple of 16 here, for the same reason as the 8 above.
  for (int i = 0; i < count; i += 16) {
    const __m512d h0 = _mm512_set1_pd(evenTaps[0]);
    const __m512d zero = _mm512_setzero_pd();
    __m512d s0 = _mm512_add_pd(zero, _mm512_mul_pd(h0, _mm512_add_pd(at(128 + i), at(127 + i))));
    __m512d s1 = _mm512_add_pd(zero, _mm512_mul_pd(h0, _mm512_add_pd(at(132 + i), at(131 + i))));
    __m512d s2 = _mm512_add_pd(zero, _mm512_mul_pd(h0, _mm512_add_pd(at(136 + i), at(135 + i))));
    __m512d s3 = _mm512_add_pd(zero, _mm512_mul_pd(h0, _mm512_add_pd(at(140 + i), at(139 + i))));
    for (int n = 1; n < 64; ++n) {
      const __m512d h = _mm512_set1_pd(evenTaps[n]);
      s0 = _mm512_add_pd(s0, _mm512_mul_pd(h, _mm512_add_pd(at(i + n), at(127 + i - n))));
      s1 = _mm512_add_pd(s1, _mm512_mul_pd(h, _mm512_add_pd(at(i + 4 + n), at(131 + i - n))));
      s2 = _mm512_add_pd(s2, _mm512_mul_pd(h, _mm512_add_pd(at(i + 8 + n), at(135 + i - n))));
      s3 = _mm512_add_pd(s3, _mm512_mul_pd(h, _mm512_add_pd(at(i + 12 + n), at(139 + i - n))));
    }
    const __m512d sums[4] = {s0, s1, s2, s3};
    for (int k = 0; k < 4; ++k) {
      const int f = i + 4 * k;
      const __m512d b = _mm512_mul_pd(c, at(64 + f));
      _mm512_storeu_pd(sub + 4 * f, _mm512_permutex2var_pd(sums[k], firstTwo, b));
      _mm512_storeu_pd(sub + 4 * f + 8, _mm512_permutex2var_pd(sums[k], lastTwo, b));
    }
  }
}

}  // namespace lindrel

#else

namespace lindrel {
// On other processors these leave sub unwritten, so callers there need another path.
void oversampleAvx2(const double*, const double*, double, int, double*) {}
void oversampleAvx512(const double*, const double*, double, int, double*) {}
}  // namespace lindrel

#endif
