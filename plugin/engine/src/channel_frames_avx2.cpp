// The host's float channels to interleaved double pairs and back, eight frames per step, built with
// AVX2 and called only where the processor has it. The same conversions, additions and peaks as
// channel_frames.h, so both give the same bits. No standard header here: an inline function
// instantiated in this file could be picked by the linker for callers on any processor.
#include "channel_frames_wide.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace lindrel {

void interleaveFramesAvx2(const float* l, const float* r, int n, double* pairs) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256 left = _mm256_loadu_ps(l + i), right = r ? _mm256_loadu_ps(r + i) : _mm256_setzero_ps();
    // Frames 0 1 | 4 5 and 2 3 | 6 7.
    const __m256 low = _mm256_unpacklo_ps(left, right), high = _mm256_unpackhi_ps(left, right);
    _mm256_storeu_pd(pairs + 2 * i, _mm256_cvtps_pd(_mm256_castps256_ps128(low)));
    _mm256_storeu_pd(pairs + 2 * i + 4, _mm256_cvtps_pd(_mm256_castps256_ps128(high)));
    _mm256_storeu_pd(pairs + 2 * i + 8, _mm256_cvtps_pd(_mm256_extractf128_ps(low, 1)));
    _mm256_storeu_pd(pairs + 2 * i + 12, _mm256_cvtps_pd(_mm256_extractf128_ps(high, 1)));
  }
  for (; i < n; ++i) {
    pairs[2 * i] = l[i];
    pairs[2 * i + 1] = r ? static_cast<double>(r[i]) : 0.0;
  }
}

void scaleFramesAvx2(const double* stream, bool lastOfTwo, double gain, int n, double* frames) {
  const __m256d g = _mm256_set1_pd(gain);
  int i = 0;
  if (lastOfTwo) {
    // Two frames' sub-sample pairs per register; the second pair of each frame.
    for (; i + 2 <= n; i += 2) {
      const __m256d a = _mm256_loadu_pd(stream + 4 * i), b = _mm256_loadu_pd(stream + 4 * i + 4);
      _mm256_storeu_pd(frames + 2 * i, _mm256_mul_pd(g, _mm256_permute2f128_pd(a, b, 0x31)));
    }
    for (; i < n; ++i) {
      frames[2 * i] = gain * stream[4 * i + 2];
      frames[2 * i + 1] = gain * stream[4 * i + 3];
    }
    return;
  }
  for (; i + 2 <= n; i += 2) _mm256_storeu_pd(frames + 2 * i, _mm256_mul_pd(g, _mm256_loadu_pd(stream + 2 * i)));
  for (; i < n; ++i) {
    frames[2 * i] = gain * stream[2 * i];
    frames[2 * i + 1] = gain * stream[2 * i + 1];
  }
}

namespace {

// The larger of peak and x per lane, keeping peak where x is not a number.
inline __m256d keepLarger(__m256d peak, __m256d x) { return _mm256_max_pd(x, peak); }
inline __m256d magnitude(__m256d x) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), x); }

template <bool Accumulate>
void deinterleave(const double* pairs, int n, float* l, float* r, double* peak) {
  // (left, right, left, right) in four chains: the larger of numbers does not depend on the order, and
  // one chain would wait on each maximum in turn.
  __m256d peaks = _mm256_setzero_pd(), peaks1 = peaks, peaks2 = peaks, peaks3 = peaks;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256d y0 = _mm256_loadu_pd(pairs + 2 * i), y1 = _mm256_loadu_pd(pairs + 2 * i + 4);
    const __m256d y2 = _mm256_loadu_pd(pairs + 2 * i + 8), y3 = _mm256_loadu_pd(pairs + 2 * i + 12);
    peaks = keepLarger(peaks, magnitude(y0));
    peaks1 = keepLarger(peaks1, magnitude(y1));
    peaks2 = keepLarger(peaks2, magnitude(y2));
    peaks3 = keepLarger(peaks3, magnitude(y3));
    // Frames 0 to 3, then 4 to 7, as (left, right) floats.
    const __m256 first = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(y0)), _mm256_cvtpd_ps(y1), 1);
    const __m256 second = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(y2)), _mm256_cvtpd_ps(y3), 1);
    // (0 1 4 5 | 2 3 6 7) of each channel, then in order.
    const __m256 lefts = _mm256_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
    const __m256 rights = _mm256_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
    __m256 left = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(lefts), _MM_SHUFFLE(3, 1, 2, 0)));
    __m256 right = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(rights), _MM_SHUFFLE(3, 1, 2, 0)));
    if (Accumulate) {
      left = _mm256_add_ps(_mm256_loadu_ps(l + i), left);
      right = _mm256_add_ps(_mm256_loadu_ps(r + i), right);
    }
    _mm256_storeu_ps(l + i, left);
    _mm256_storeu_ps(r + i, right);
  }
  double lanes[4];
  _mm256_storeu_pd(lanes, _mm256_max_pd(_mm256_max_pd(peaks, peaks1), _mm256_max_pd(peaks2, peaks3)));
  double peakL = peak[0] < lanes[0] ? lanes[0] : peak[0], peakR = peak[1] < lanes[1] ? lanes[1] : peak[1];
  peakL = peakL < lanes[2] ? lanes[2] : peakL;
  peakR = peakR < lanes[3] ? lanes[3] : peakR;
  for (; i < n; ++i) {
    const double yl = pairs[2 * i], yr = pairs[2 * i + 1];
    if (Accumulate) {
      l[i] += static_cast<float>(yl);
      r[i] += static_cast<float>(yr);
    } else {
      l[i] = static_cast<float>(yl);
      r[i] = static_cast<float>(yr);
    }
    const double ml = yl < 0 ? -yl : yl, mr = yr < 0 ? -yr : yr;
    peakL = peakL < ml ? ml : peakL;
    peakR = peakR < mr ? mr : peakR;
  }
  _mm_storeu_pd(peak, _mm_set_pd(peakR, peakL));  // one store, read back as one
}

}  // namespace

void deinterleaveFramesAvx2(const double* pairs, int n, float* l, float* r, double* peak) {
  deinterleave<false>(pairs, n, l, r, peak);
}

void accumulateFramesAvx2(const double* pairs, int n, float* l, float* r, double* peak) {
  deinterleave<true>(pairs, n, l, r, peak);
}

}  // namespace lindrel

#else

namespace lindrel {
void interleaveFramesAvx2(const float*, const float*, int, double*) {}
void scaleFramesAvx2(const double*, bool, double, int, double*) {}
void deinterleaveFramesAvx2(const double*, int, float*, float*, double*) {}
void accumulateFramesAvx2(const double*, int, float*, float*, double*) {}
}  // namespace lindrel

#endif
