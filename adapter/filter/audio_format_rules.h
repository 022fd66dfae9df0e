// Which audio formats the filter's pins take, decided over a plain record of a media type so
// the rules hold the same on every platform. Both pins use them.
#pragma once

#include <cstdint>

namespace filter_rules {

constexpr uint16_t kFormatTagPcm = 1;        // WAVE_FORMAT_PCM
constexpr uint16_t kFormatTagIeeeFloat = 3;  // WAVE_FORMAT_IEEE_FLOAT
// A WAVEFORMATEX, cbSize included.
constexpr uint32_t kWaveFormatBytes = 18;
// The filter holds this many output pins at most.
constexpr int32_t kMaxOutputPins = 64;

// What the rules read of a media type. The format fields mean something only when the format
// block holds at least kWaveFormatBytes.
struct AudioTypeFacts {
  bool isAudio = false;  // major type MEDIATYPE_Audio
  bool temporalCompression = false;
  uint32_t formatBytes = 0;
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint16_t bitsPerSample = 0;
};

// Audio, uncompressed, a whole WAVEFORMATEX of 16-bit PCM or 32-bit float, two channels (or one
// when mono is allowed).
bool isAcceptedType(const AudioTypeFacts& type, bool stereoOnly);

// Output and input both accepted, at the same rate and with the same channel count.
bool isAcceptedTransform(const AudioTypeFacts& input, const AudioTypeFacts& output, bool stereoOnly);

// The channel count the output offers for an input of inputChannels: 2 stays 2, 1 stays 1 or
// becomes 2 when the filter is stereo only; 0 when there is no answer.
uint16_t offeredOutputChannels(uint16_t inputChannels, bool stereoOnly);

// One pin per output pair of the plug-in, at least one and at most kMaxOutputPins.
int32_t outputPinCountFor(int32_t pluginOutputs);

}  // namespace filter_rules
