#include "filter/sample_conversion.h"

#include <algorithm>
#include <cstring>

#include "filter/sample_conversion_avx2.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sample_conversion {

namespace {

constexpr float kFromPcm16 = 3.0517578125e-05f;  // 2^-15
constexpr float kToPcm16 = 32768.0f;
// Averaging and scaling in one step: half of 32768.
constexpr float kMonoToPcm16 = 16384.0f;

// Sample data has no alignment promise; memcpy reads and writes it at any address.
inline float loadFloat(const uint8_t* at) {
  float value;
  std::memcpy(&value, at, sizeof value);
  return value;
}
inline float loadPcm16(const uint8_t* at) {
  int16_t value;
  std::memcpy(&value, at, sizeof value);
  // -32768 becomes exactly -1.0, while 32767 becomes just under 1.0.
  return static_cast<float>(value) * kFromPcm16;
}
inline void storeFloat(uint8_t* at, float value) { std::memcpy(at, &value, sizeof value); }
inline void storePcm16(uint8_t* at, float scaled) {
  const int16_t value = toPcm16(scaled);
  std::memcpy(at, &value, sizeof value);
}

int32_t bytesPerFrame(StreamLayout layout) { return (layout.isFloat ? 4 : 2) * layout.channels; }

// The reference, one frame at a time.
void readScalar(const uint8_t* data, int32_t frames, StreamLayout layout, float* left, float* right) {
  if (layout.isFloat) {
    if (layout.channels == 2) {
      for (int32_t k = 0; k < frames; ++k) {
        left[k] = loadFloat(data + 8 * k);
        right[k] = loadFloat(data + 8 * k + 4);
      }
    } else {
      for (int32_t k = 0; k < frames; ++k) left[k] = right[k] = loadFloat(data + 4 * k);
    }
  } else if (layout.channels == 2) {
    for (int32_t k = 0; k < frames; ++k) {
      left[k] = loadPcm16(data + 4 * k);
      right[k] = loadPcm16(data + 4 * k + 2);
    }
  } else {
    for (int32_t k = 0; k < frames; ++k) left[k] = right[k] = loadPcm16(data + 2 * k);
  }
}

void writeScalar(const float* left, const float* right, int32_t frames, StreamLayout layout, uint8_t* data) {
  if (layout.isFloat) {
    if (layout.channels == 2) {
      for (int32_t k = 0; k < frames; ++k) {
        storeFloat(data + 8 * k, left[k]);
        storeFloat(data + 8 * k + 4, right[k]);
      }
    } else {
      for (int32_t k = 0; k < frames; ++k) storeFloat(data + 4 * k, (right[k] + left[k]) * 0.5f);
    }
  } else if (layout.channels == 2) {
    for (int32_t k = 0; k < frames; ++k) {
      storePcm16(data + 4 * k, left[k] * kToPcm16);
      storePcm16(data + 4 * k + 2, right[k] * kToPcm16);
    }
  } else {
    for (int32_t k = 0; k < frames; ++k) storePcm16(data + 2 * k, (right[k] + left[k]) * kMonoToPcm16);
  }
}

#if defined(__SSE2__)

// Four frames per step; every lane does the scalar form's operations (int16 to float is exact, then
// one product; the 16-bit store holds, zeroes NaN and rounds exactly as toPcm16), so both give the
// same bits. The frames short of a step are left to the scalar form.
constexpr int32_t kStep = 4;

inline __m128 fromPcm16(__m128i values) { return _mm_mul_ps(_mm_cvtepi32_ps(values), _mm_set1_ps(kFromPcm16)); }

// toPcm16 on four lanes, to be narrowed by the saturating pack: NaN fails the equality and becomes 0
// (min takes its second operand for NaN, which the mask then clears); above 32767 is held there,
// below -32768 rounds to less (or to the conversion's INT32_MIN beyond its range), which the pack
// holds at -32768. The conversion rounds in the current mode, nearest with ties to even, as the
// scalar form's add and take away of 1.5 * 2^23 does.
inline __m128i toPcm16x4(__m128 scaled) {
  const __m128 held = _mm_min_ps(scaled, _mm_set1_ps(32767.0f));
  return _mm_cvtps_epi32(_mm_and_ps(held, _mm_cmpeq_ps(scaled, scaled)));
}

int32_t readSse2(const uint8_t* data, int32_t frames, StreamLayout layout, float* left, float* right) {
  int32_t k = 0;
  if (layout.isFloat && layout.channels == 2) {
    for (; k + kStep <= frames; k += kStep) {
      const __m128 a = _mm_loadu_ps(reinterpret_cast<const float*>(data + 8 * k));
      const __m128 b = _mm_loadu_ps(reinterpret_cast<const float*>(data + 8 * k + 16));
      _mm_storeu_ps(left + k, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
      _mm_storeu_ps(right + k, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }
  } else if (layout.isFloat) {
    for (; k + kStep <= frames; k += kStep) {
      const __m128 v = _mm_loadu_ps(reinterpret_cast<const float*>(data + 4 * k));
      _mm_storeu_ps(left + k, v);
      _mm_storeu_ps(right + k, v);
    }
  } else if (layout.channels == 2) {
    for (; k + kStep <= frames; k += kStep) {
      // Each 32-bit lane is one frame: the left sample in its low half, the right in its high half.
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 4 * k));
      _mm_storeu_ps(left + k, fromPcm16(_mm_srai_epi32(_mm_slli_epi32(v, 16), 16)));
      _mm_storeu_ps(right + k, fromPcm16(_mm_srai_epi32(v, 16)));
    }
  } else {
    for (; k + 2 * kStep <= frames; k += 2 * kStep) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 2 * k));
      // Each sample into the high half of a 32-bit lane, then shifted down with its sign.
      const __m128 low = fromPcm16(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16));
      const __m128 high = fromPcm16(_mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16));
      _mm_storeu_ps(left + k, low);
      _mm_storeu_ps(right + k, low);
      _mm_storeu_ps(left + k + kStep, high);
      _mm_storeu_ps(right + k + kStep, high);
    }
  }
  return k;
}

int32_t writeSse2(const float* left, const float* right, int32_t frames, StreamLayout layout, uint8_t* data) {
  int32_t k = 0;
  if (layout.isFloat && layout.channels == 2) {
    for (; k + kStep <= frames; k += kStep) {
      const __m128 l = _mm_loadu_ps(left + k), r = _mm_loadu_ps(right + k);
      _mm_storeu_ps(reinterpret_cast<float*>(data + 8 * k), _mm_unpacklo_ps(l, r));
      _mm_storeu_ps(reinterpret_cast<float*>(data + 8 * k + 16), _mm_unpackhi_ps(l, r));
    }
  } else if (layout.isFloat) {
    for (; k + kStep <= frames; k += kStep) {
      const __m128 sum = _mm_add_ps(_mm_loadu_ps(right + k), _mm_loadu_ps(left + k));
      _mm_storeu_ps(reinterpret_cast<float*>(data + 4 * k), _mm_mul_ps(sum, _mm_set1_ps(0.5f)));
    }
  } else if (layout.channels == 2) {
    const __m128 scale = _mm_set1_ps(kToPcm16);
    for (; k + kStep <= frames; k += kStep) {
      const __m128 l = _mm_mul_ps(_mm_loadu_ps(left + k), scale), r = _mm_mul_ps(_mm_loadu_ps(right + k), scale);
      // Interleaved first, then narrowed.
      const __m128i first = toPcm16x4(_mm_unpacklo_ps(l, r)), second = toPcm16x4(_mm_unpackhi_ps(l, r));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(data + 4 * k), _mm_packs_epi32(first, second));
    }
  } else {
    const __m128 scale = _mm_set1_ps(kMonoToPcm16);
    for (; k + 2 * kStep <= frames; k += 2 * kStep) {
      const __m128 low = _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(right + k), _mm_loadu_ps(left + k)), scale);
      const __m128 high =
          _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(right + k + kStep), _mm_loadu_ps(left + k + kStep)), scale);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(data + 2 * k), _mm_packs_epi32(toPcm16x4(low), toPcm16x4(high)));
    }
  }
  return k;
}

#else

int32_t readSse2(const uint8_t*, int32_t, StreamLayout, float*, float*) { return 0; }
int32_t writeSse2(const float*, const float*, int32_t, StreamLayout, uint8_t*) { return 0; }

#endif

}  // namespace

int32_t frameCount(int64_t lengthBytes, uint16_t bitsPerSample, uint16_t channels) {
  const int64_t bytesPerSample = bitsPerSample / 8;
  if (lengthBytes <= 0 || bytesPerSample == 0 || channels == 0) return 0;
  // Partial samples and frames are dropped: 1001 bytes of 16-bit stereo give 500 samples, then 250
  // frames.
  const int64_t frames = lengthBytes / bytesPerSample / channels;
  return frames > INT32_MAX ? INT32_MAX : static_cast<int32_t>(frames);
}

Vectors widestVectors() {
#if defined(__SSE2__)
  static const Vectors widest = (__builtin_cpu_init(), __builtin_cpu_supports("avx2")) ? Vectors::Avx2 : Vectors::Sse2;
  return widest;
#else
  return Vectors::Scalar;
#endif
}

void readChannels(const uint8_t* data, int32_t frames, StreamLayout layout, float* left, float* right, Vectors vectors) {
  vectors = std::min(vectors, widestVectors());
  const int64_t frameBytes = bytesPerFrame(layout);
  int32_t done = 0;
  if (vectors == Vectors::Avx2) done = readChannelsAvx2(data, frames, layout.isFloat, layout.channels, left, right);
  if (vectors >= Vectors::Sse2) done += readSse2(data + done * frameBytes, frames - done, layout, left + done, right + done);
  readScalar(data + done * frameBytes, frames - done, layout, left + done, right + done);
}

void writeChannels(const float* left, const float* right, int32_t frames, StreamLayout layout, uint8_t* data,
                   Vectors vectors) {
  vectors = std::min(vectors, widestVectors());
  const int64_t frameBytes = bytesPerFrame(layout);
  int32_t done = 0;
  if (vectors == Vectors::Avx2) done = writeChannelsAvx2(left, right, frames, layout.isFloat, layout.channels, data);
  if (vectors >= Vectors::Sse2) done += writeSse2(left + done, right + done, frames - done, layout, data + done * frameBytes);
  writeScalar(left + done, right + done, frames - done, layout, data + done * frameBytes);
}

int64_t byteCount(int32_t frames, StreamLayout layout) {
  return static_cast<int64_t>(bytesPerFrame(layout)) * frames;
}

}  // namespace sample_conversion
