// The audio path's conversions between interleaved media-sample data (16-bit PCM or 32-bit
// float, one or two channels) and the plug-in's separate float channels, full scale at +-1.0.
#pragma once

#include <cstdint>

namespace sample_conversion {

struct StreamLayout {
  bool isFloat = false;  // 32-bit IEEE float; anything else is 16-bit PCM
  uint16_t channels = 2;
};

// Whole frames in lengthBytes of data: bytes / (bits / 8) / channels, in that order; 0 for a
// format without whole bytes or channels.
int32_t frameCount(int64_t lengthBytes, uint16_t bitsPerSample, uint16_t channels);

// The 16-bit sample for a float already scaled by 32768: rounded to the nearest step (halves to
// even, as our other tools write 16-bit files) and held to -32768..32767, so full scale and beyond
// saturate instead of wrapping; NaN gives 0. Truncation toward zero would widen the step around
// 0 to two and bend quiet signals toward silence.
inline int16_t toPcm16(float scaled) {
  // Selects rather than branches, so the block loops vectorise; NaN fails every comparison.
  const float held = scaled >= 32767.0f ? 32767.0f : (scaled <= -32768.0f ? -32768.0f : scaled);
  // Adding and taking away 1.5 * 2^23 leaves the float rounded to a whole number in the current
  // (nearest, ties to even) rounding mode; held is far inside the range where that holds.
  constexpr float kRounder = 12582912.0f;
  const float rounded = (held + kRounder) - kRounder;
  return held == held ? static_cast<int16_t>(static_cast<int32_t>(rounded)) : int16_t{0};
}

// The instructions the conversions use. Every form gives the scalar reference's bits (NaN payloads
// aside); a wider one leaves the frames short of its step to the narrower ones.
enum class Vectors { Scalar, Sse2, Avx2 };

// The widest this build and processor have: AVX2 where the processor has it, SSE2 on every other x86
// processor, the scalar form elsewhere.
Vectors widestVectors();

// Fills left and right with frames frames of data; a mono stream goes into both. Asking for wider
// vectors than widestVectors() gives those.
void readChannels(const uint8_t* data, int32_t frames, StreamLayout layout, float* left, float* right,
                  Vectors vectors = widestVectors());

// Writes frames frames of left and right into data; a mono stream gets their average.
void writeChannels(const float* left, const float* right, int32_t frames, StreamLayout layout, uint8_t* data,
                   Vectors vectors = widestVectors());

// Bytes the data of frames frames takes.
int64_t byteCount(int32_t frames, StreamLayout layout);

}  // namespace sample_conversion
