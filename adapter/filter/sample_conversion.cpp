/*
 * Splits interleaved samples into two float channels and joins them again. The layout picks one of
 * four loops, so the format is tested once per call and not for each frame. PCM input is scaled by
 * 2^-15 and output by 2^15, and PCM output goes through toPcm16, which does the saturating.
 * Callers size the buffers: nothing here checks them against the frame count.
 */
#include "filter/sample_conversion.h"

#include <cstring>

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

}  // namespace

int32_t frameCount(int64_t lengthBytes, uint16_t bitsPerSample, uint16_t channels) {
  const int64_t bytesPerSample = bitsPerSample / 8;
  if (lengthBytes <= 0 || bytesPerSample == 0 || channels == 0) return 0;
  // Partial samples and frames are dropped: 1001 bytes of 16-bit stereo give 500 samples, then 250
  // frames.
  const int64_t frames = lengthBytes / bytesPerSample / channels;
  return frames > INT32_MAX ? INT32_MAX : static_cast<int32_t>(frames);
}

void readChannels(const uint8_t* data, int32_t frames, StreamLayout layout, float* left, float* right) {
  if (layout.isFloat) {
    if (layout.channels == 2) {
      for (int32_t k = 0; k < frames; ++k) {
        // A stereo float frame takes 8 bytes, left sample first and right sample 4 bytes on.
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

void writeChannels(const float* left, const float* right, int32_t frames, StreamLayout layout, uint8_t* data) {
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
      // Full scale 1.0 scales to 32768, one above the largest sample, and is stored as 32767.
      storePcm16(data + 4 * k, left[k] * kToPcm16);
      storePcm16(data + 4 * k + 2, right[k] * kToPcm16);
    }
  } else {
    // Two channels at 1.0 sum to 2.0, which scales to 32768 and is held to 32767.
    for (int32_t k = 0; k < frames; ++k) storePcm16(data + 2 * k, (right[k] + left[k]) * kMonoToPcm16);
  }
}

int64_t byteCount(int32_t frames, StreamLayout layout) {
  // Widened to 64 bits before multiplying, so a large frame count cannot overflow.
  return static_cast<int64_t>(layout.isFloat ? 4 : 2) * layout.channels * frames;
}

}  // namespace sample_conversion
