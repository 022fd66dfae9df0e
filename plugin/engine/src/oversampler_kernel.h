#pragma once
// The interpolating sum of the oversampler for K registers of frames at once, written once for every
// vector width. V holds V::kFrames interleaved (left, right) frames and supplies load, add, fma, set1
// and zero. Per frame and channel: s = 0, then s = fma(h[2n], older + newer, s) for n = 0 to 63, the
// symmetric pair added first: the reference's arithmetic, lane for lane.
//
// The registers sit V::kFrames frames apart and the taps step by one frame, so the input register of
// sum k at tap n is that of sum k + 1 at tap n - V::kFrames. Fully unrolled, the compiler keeps such
// loads in registers for the later taps that need them instead of loading them again.
// Only for files compiled for V's instructions.

namespace lindrel {

template <class V, int K>
[[gnu::always_inline]] inline void oversampleRegisters(const double* line, const double* evenTaps, int i,
                                                       typename V::T* sums) {
  using T = typename V::T;
  constexpr int W = V::kFrames;
  // x_k of the chunk sits at line[2 * (128 + k)].
  auto at = [line](int j) { return V::load(line + 2 * j); };
  T s[K];
  const T h0 = V::set1(evenTaps[0]);
#pragma GCC unroll 16
  for (int k = 0; k < K; ++k) s[k] = V::fma(h0, V::add(at(128 + i + W * k), at(127 + i + W * k)), V::zero());
#pragma GCC unroll 63
  for (int n = 1; n < 64; ++n) {
    const T h = V::set1(evenTaps[n]);
#pragma GCC unroll 16
    for (int k = 0; k < K; ++k) s[k] = V::fma(h, V::add(at(i + W * k + n), at(127 + i + W * k - n)), s[k]);
  }
#pragma GCC unroll 16
  for (int k = 0; k < K; ++k) sums[k] = s[k];
}

}  // namespace lindrel
