#pragma once
// The interpolating sum of the oversampler for K registers of frames at once, written once for every
// vector width. V holds V::kFrames interleaved (left, right) frames and supplies loadAligned, add, fma,
// set1 and zero. Per frame and channel: even = fma(h[0], older + newer, 0) and odd = 0, then
// fma(h[2n], older + newer, .) into even or odd by the parity of n, for n = 1 to 63, and even + odd: the
// reference's arithmetic, lane for lane.
//
// The registers sit V::kFrames frames apart and the taps step by one frame, so the input register of
// sum k at tap n is that of sum k + 1 at tap n - V::kFrames. Fully unrolled, the compiler keeps such
// loads in registers for the later taps that need them instead of loading them again.
// Only for files compiled for V's instructions.

#include "engine/oversampler.h"

namespace lindrel {

// The register of line frames i + c on, i a multiple of V::kFrames (1, 2 or 4): an aligned load from
// the copy of the line shifted by c mod V::kFrames frames (see Oversampler). With c a constant, the copy
// is chosen at compile time.
template <class V>
[[gnu::always_inline]] inline typename V::T alignedFrames(const double* lines, int i, int c) {
  constexpr int kMask = V::kFrames - 1;
  return V::loadAligned(lines + (c & kMask) * Oversampler::kLineLength + 2 * (i + (c & ~kMask)));
}

// at(c) gives the register of line frames i + c on, for the pass from frame i of the chunk (x_k of the
// chunk is line frame 128 + k).
template <class V, int K, class At>
[[gnu::always_inline]] inline void oversampleRegisters(At at, const double* evenTaps, typename V::T* sums) {
  using T = typename V::T;
  constexpr int W = V::kFrames;
  T even[K], odd[K];
  const T h0 = V::set1(evenTaps[0]);
#pragma GCC unroll 16
  for (int k = 0; k < K; ++k) {
    even[k] = V::fma(h0, V::add(at(128 + W * k), at(127 + W * k)), V::zero());
    odd[k] = V::zero();
  }
#pragma GCC unroll 63
  for (int n = 1; n < 64; ++n) {
    const T h = V::set1(evenTaps[n]);
#pragma GCC unroll 16
    for (int k = 0; k < K; ++k) {
      T& sum = n % 2 == 0 ? even[k] : odd[k];
      sum = V::fma(h, V::add(at(W * k + n), at(127 + W * k - n)), sum);
    }
  }
#pragma GCC unroll 16
  for (int k = 0; k < K; ++k) sums[k] = V::add(even[k], odd[k]);
}

}  // namespace lindrel
