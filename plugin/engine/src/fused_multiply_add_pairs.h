#pragma once
// The fused multiply-add emulation on both channels at once, for processors without the FMA
// instructions (where only the glide fuses): the same steps as the scalar one
// (engine/fused_multiply_add.h) without branches, with a factor used for many products split once.
// Compile without contraction, or the exact steps stop being exact.

#include "engine/fused_multiply_add.h"
#include "sample_pair.h"

namespace lindrel {

// A factor used for many products, split once.
struct SplitFactor {
  Pair whole, high, low;
};

LINDREL_PAIR_INLINE SplitFactor splitFactor(double a) {
  constexpr double kSplit = 134217729.0;
  const double t = kSplit * a, high = t - (t - a);
  return {Pair::both(a), Pair::both(high), Pair::both(a - high)};
}

LINDREL_PAIR_INLINE SplitFactor splitFactor(Pair a) {
  const Pair t = Pair::both(134217729.0) * a, high = t - (t - a);
  return {a, high, a - high};
}

#if defined(__SSE2__)

// fusedMultiplyAdd on both lanes, step for step, without branches, for finite operands whose result
// is not an exact zero (the glide's: coefficients and their biases).
LINDREL_PAIR_INLINE Pair finiteFusedMultiplyAdd(const SplitFactor& a, Pair b, Pair c) {
  const __m128d kSplit = _mm_set1_pd(134217729.0);
  const __m128d zero = _mm_setzero_pd();
  const __m128d tb = _mm_mul_pd(kSplit, b.v);
  const __m128d bh = _mm_sub_pd(tb, _mm_sub_pd(tb, b.v)), bl = _mm_sub_pd(b.v, bh);
  const __m128d uh = _mm_mul_pd(a.whole.v, b.v);
  const __m128d ul = _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_sub_pd(_mm_mul_pd(a.high.v, bh), uh), _mm_mul_pd(a.high.v, bl)),
                                           _mm_mul_pd(a.low.v, bh)),
                                _mm_mul_pd(a.low.v, bl));
  auto twoSum = [](__m128d x, __m128d y, __m128d& e) {
    const __m128d sum = _mm_add_pd(x, y), yy = _mm_sub_pd(sum, x);
    e = _mm_add_pd(_mm_sub_pd(x, _mm_sub_pd(sum, yy)), _mm_sub_pd(y, yy));
    return sum;
  };
  __m128d tl, e;
  const __m128d th = twoSum(c.v, uh, tl);
  const __m128d s = twoSum(tl, ul, e);
  // Rounded to odd: an inexact sum with an even last bit moves one step toward the error.
  const __m128i bits = _mm_castpd_si128(s);
  const __m128i one = _mm_set1_epi64x(1);
  const __m128i even = _mm_sub_epi64(_mm_and_si128(bits, one), one);  // all ones where the last bit is 0
  const __m128i inexact = _mm_castpd_si128(_mm_cmpneq_pd(e, zero));
  const __m128i towardZero = _mm_srli_epi64(_mm_xor_si128(bits, _mm_castpd_si128(e)), 63);
  const __m128i step = _mm_sub_epi64(one, _mm_slli_epi64(towardZero, 1));  // +1 away from zero, -1 toward it
  const __m128d v = _mm_castsi128_pd(_mm_add_epi64(bits, _mm_and_si128(step, _mm_and_si128(even, inexact))));
  return {_mm_add_pd(th, v)};
}

// fusedMultiplyAdd on both lanes, step for step, without branches.
LINDREL_PAIR_INLINE Pair fusedMultiplyAdd(const SplitFactor& a, Pair b, Pair c) {
  const __m128d zero = _mm_setzero_pd();
  const __m128d z = finiteFusedMultiplyAdd(a, b, c).v;
  const __m128d uh = _mm_mul_pd(a.whole.v, b.v);
  const __m128d plain = _mm_add_pd(uh, c.v);
  // The plain sum where the result is an exact zero or an operand is not finite (see above).
  const __m128d finite = _mm_and_pd(_mm_cmpeq_pd(_mm_sub_pd(uh, uh), zero), _mm_cmpeq_pd(_mm_sub_pd(c.v, c.v), zero));
  const __m128d usePlain = _mm_or_pd(_mm_cmpeq_pd(z, zero), _mm_andnot_pd(finite, _mm_castsi128_pd(_mm_set1_epi64x(-1))));
  return {_mm_or_pd(_mm_and_pd(usePlain, plain), _mm_andnot_pd(usePlain, z))};
}

#elif defined(__aarch64__)

// Every 64-bit ARM processor has the instruction, which gives the emulation's bits.
LINDREL_PAIR_INLINE Pair fusedMultiplyAdd(const SplitFactor& a, Pair b, Pair c) { return mulAdd(a.whole, b, c); }

#else

LINDREL_PAIR_INLINE Pair fusedMultiplyAdd(const SplitFactor& a, Pair b, Pair c) {
  return {fusedMultiplyAdd(a.whole.l, b.l, c.l), fusedMultiplyAdd(a.whole.r, b.r, c.r)};
}
LINDREL_PAIR_INLINE Pair finiteFusedMultiplyAdd(const SplitFactor& a, Pair b, Pair c) { return fusedMultiplyAdd(a, b, c); }

#endif

// The glide of a section's coefficients, rounded once (see glideCoefficient in engine/filter_section.h).
#if defined(__FMA__) || defined(__aarch64__)
LINDREL_PAIR_INLINE Pair glideCoefficient(Pair smoothed, Pair keep, Pair bias) { return mulAdd(smoothed, keep, bias); }
#else
LINDREL_PAIR_INLINE Pair glideCoefficient(Pair smoothed, Pair keep, Pair bias) {
  return finiteFusedMultiplyAdd(splitFactor(keep), smoothed, bias);
}
#endif

}  // namespace lindrel
