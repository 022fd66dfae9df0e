// Every lane does the scalar form's operations, as the SSE2 form does (see sample_conversion.cpp), so
// all forms give the same bits. No standard header here: an inline function instantiated in this file
// could be picked by the linker for callers on any processor.
#include "filter/sample_conversion_avx2.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace sample_conversion {

namespace {

constexpr int32_t kStep = 8;

inline __m256 fromPcm16(__m256i values) {
  return _mm256_mul_ps(_mm256_cvtepi32_ps(values), _mm256_set1_ps(3.0517578125e-05f));
}

// As toPcm16x4 of the SSE2 form: rounded to nearest, NaN to 0, held at 32767 above, the
// saturating pack holds below.
inline __m256i toPcm16x8(__m256 scaled) {
  const __m256 held = _mm256_min_ps(scaled, _mm256_set1_ps(32767.0f));
  return _mm256_cvtps_epi32(_mm256_and_ps(held, _mm256_cmp_ps(scaled, scaled, _CMP_EQ_OQ)));
}

}  // namespace

int32_t readChannelsAvx2(const uint8_t* data, int32_t frames, bool isFloat, int channels, float* left, float* right) {
  int32_t k = 0;
  if (isFloat && channels == 2) {
    for (; k + kStep <= frames; k += kStep) {
      const __m256 a = _mm256_loadu_ps(reinterpret_cast<const float*>(data + 8 * k));
      const __m256 b = _mm256_loadu_ps(reinterpret_cast<const float*>(data + 8 * k + 32));
      // Frames 0 1 4 5 | 2 3 6 7 per shuffle, put in order by 64-bit quarters.
      const __m256 l = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), r = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
      _mm256_storeu_ps(left + k, _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(l), 0xD8)));
      _mm256_storeu_ps(right + k, _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(r), 0xD8)));
    }
  } else if (isFloat) {
    for (; k + kStep <= frames; k += kStep) {
      const __m256 v = _mm256_loadu_ps(reinterpret_cast<const float*>(data + 4 * k));
      _mm256_storeu_ps(left + k, v);
      _mm256_storeu_ps(right + k, v);
    }
  } else if (channels == 2) {
    for (; k + kStep <= frames; k += kStep) {
      // Each 32-bit lane is one frame: the left sample in its low half, the right in its high half.
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 4 * k));
      _mm256_storeu_ps(left + k, fromPcm16(_mm256_srai_epi32(_mm256_slli_epi32(v, 16), 16)));
      _mm256_storeu_ps(right + k, fromPcm16(_mm256_srai_epi32(v, 16)));
    }
  } else {
    for (; k + kStep <= frames; k += kStep) {
      const __m256 v = fromPcm16(_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 2 * k))));
      _mm256_storeu_ps(left + k, v);
      _mm256_storeu_ps(right + k, v);
    }
  }
  return k;
}

int32_t writeChannelsAvx2(const float* left, const float* right, int32_t frames, bool isFloat, int channels,
                          uint8_t* data) {
  int32_t k = 0;
  if (isFloat && channels == 2) {
    for (; k + kStep <= frames; k += kStep) {
      const __m256 l = _mm256_loadu_ps(left + k), r = _mm256_loadu_ps(right + k);
      // Frames 0 1 | 4 5 and 2 3 | 6 7.
      const __m256 low = _mm256_unpacklo_ps(l, r), high = _mm256_unpackhi_ps(l, r);
      _mm256_storeu_ps(reinterpret_cast<float*>(data + 8 * k), _mm256_permute2f128_ps(low, high, 0x20));
      _mm256_storeu_ps(reinterpret_cast<float*>(data + 8 * k + 32), _mm256_permute2f128_ps(low, high, 0x31));
    }
  } else if (isFloat) {
    for (; k + kStep <= frames; k += kStep) {
      const __m256 sum = _mm256_add_ps(_mm256_loadu_ps(right + k), _mm256_loadu_ps(left + k));
      _mm256_storeu_ps(reinterpret_cast<float*>(data + 4 * k), _mm256_mul_ps(sum, _mm256_set1_ps(0.5f)));
    }
  } else if (channels == 2) {
    const __m256 scale = _mm256_set1_ps(32768.0f);
    for (; k + kStep <= frames; k += kStep) {
      const __m256 l = _mm256_mul_ps(_mm256_loadu_ps(left + k), scale), r = _mm256_mul_ps(_mm256_loadu_ps(right + k), scale);
      // Frames 0 1 | 4 5 and 2 3 | 6 7; the pack works per half, which puts them in order.
      const __m256i low = toPcm16x8(_mm256_unpacklo_ps(l, r)), high = toPcm16x8(_mm256_unpackhi_ps(l, r));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(data + 4 * k), _mm256_packs_epi32(low, high));
    }
  } else {
    const __m256 scale = _mm256_set1_ps(16384.0f);
    for (; k + 2 * kStep <= frames; k += 2 * kStep) {
      const __m256 low = _mm256_mul_ps(_mm256_add_ps(_mm256_loadu_ps(right + k), _mm256_loadu_ps(left + k)), scale);
      const __m256 high =
          _mm256_mul_ps(_mm256_add_ps(_mm256_loadu_ps(right + k + kStep), _mm256_loadu_ps(left + k + kStep)), scale);
      // The pack gives frames 0-3 8-11 | 4-7 12-15.
      const __m256i packed = _mm256_packs_epi32(toPcm16x8(low), toPcm16x8(high));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(data + 2 * k), _mm256_permute4x64_epi64(packed, 0xD8));
    }
  }
  return k;
}

}  // namespace sample_conversion

#else

namespace sample_conversion {

int32_t readChannelsAvx2(const uint8_t*, int32_t, bool, int, float*, float*) { return 0; }
int32_t writeChannelsAvx2(const float*, const float*, int32_t, bool, int, uint8_t*) { return 0; }

}  // namespace sample_conversion

#endif
