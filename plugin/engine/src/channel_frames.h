#pragma once
// The host's two float channels to interleaved (left, right) double pairs and back, four frames per
// step where SSE2 is there. Each value converts as static_cast does, and accumulating adds in float
// as `out += y` does, so both paths give the same bits.

#include "sample_pair.h"

namespace lindrel {

// Frames [0, n) of l and r (r null: silence) into pairs[0, 2n).
inline void interleaveFrames(const float* l, const float* r, int n, double* pairs) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= n; i += 4) {
    const __m128 left = _mm_loadu_ps(l + i), right = r ? _mm_loadu_ps(r + i) : _mm_setzero_ps();
    const __m128 low = _mm_unpacklo_ps(left, right), high = _mm_unpackhi_ps(left, right);
    _mm_storeu_pd(pairs + 2 * i, _mm_cvtps_pd(low));
    _mm_storeu_pd(pairs + 2 * i + 2, _mm_cvtps_pd(_mm_movehl_ps(low, low)));
    _mm_storeu_pd(pairs + 2 * i + 4, _mm_cvtps_pd(high));
    _mm_storeu_pd(pairs + 2 * i + 6, _mm_cvtps_pd(_mm_movehl_ps(high, high)));
  }
#endif
  for (; i < n; ++i) {
    pairs[2 * i] = l[i];
    pairs[2 * i + 1] = r ? static_cast<double>(r[i]) : 0.0;
  }
}

// pairs[0, 2n) out to frames [0, n) of l and r (written or added to), taking the peak of each channel.
template <bool Accumulate>
inline void deinterleaveFrames(const double* pairs, int n, float* l, float* r, Pair& peak) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= n; i += 4) {
    const Pair y0 = Pair::load(pairs + 2 * i), y1 = Pair::load(pairs + 2 * i + 2);
    const Pair y2 = Pair::load(pairs + 2 * i + 4), y3 = Pair::load(pairs + 2 * i + 6);
    peak = keepLarger(peak, abs(y0));
    peak = keepLarger(peak, abs(y1));
    peak = keepLarger(peak, abs(y2));
    peak = keepLarger(peak, abs(y3));
    const __m128 first = _mm_movelh_ps(_mm_cvtpd_ps(y0.v), _mm_cvtpd_ps(y1.v));
    const __m128 second = _mm_movelh_ps(_mm_cvtpd_ps(y2.v), _mm_cvtpd_ps(y3.v));
    __m128 left = _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
    __m128 right = _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
    if (Accumulate) {
      left = _mm_add_ps(_mm_loadu_ps(l + i), left);
      right = _mm_add_ps(_mm_loadu_ps(r + i), right);
    }
    _mm_storeu_ps(l + i, left);
    _mm_storeu_ps(r + i, right);
  }
#endif
  for (; i < n; ++i) {
    const Pair y = Pair::load(pairs + 2 * i);
    const float yl = static_cast<float>(pairs[2 * i]), yr = static_cast<float>(pairs[2 * i + 1]);
    if (Accumulate) {
      l[i] += yl;
      r[i] += yr;
    } else {
      l[i] = yl;
      r[i] = yr;
    }
    peak = keepLarger(peak, abs(y));
  }
}

}  // namespace lindrel
