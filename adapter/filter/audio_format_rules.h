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
// The sampling rates the equaliser designs its bands for; it would run any other rate as if it
// were 44100 Hz, so such a stream is refused rather than processed wrongly.
constexpr uint32_t kLowestRate = 20000;
constexpr uint32_t kHighestRate = 200000;

// What the rules read of a media type. The format fields mean something only when the format
// block holds at least kWaveFormatBytes.
struct AudioTypeFacts {
  bool isAudio = false;  // major type MEDIATYPE_Audio
  bool temporalCompression = false;
  bool waveFormat = false;  // format type FORMAT_WaveFormatEx
  uint32_t formatBytes = 0;
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

// Audio, uncompressed, a whole WAVEFORMATEX of 16-bit PCM or 32-bit float, two channels (or one
// when mono is allowed), at a rate from kLowestRate to kHighestRate, with a block alignment and
// byte rate that agree with the channels, bits and rate (a stream is cut into frames by them).
bool isAcceptedType(const AudioTypeFacts& type, bool stereoOnly);

// Output and input both accepted and alike in format, bits, rate and channels: the primary
// output passes the input's own samples on.
bool isAcceptedTransform(const AudioTypeFacts& input, const AudioTypeFacts& output, bool stereoOnly);

// The channel count the output offers for an input of inputChannels: 2 stays 2, 1 stays 1 or
// becomes 2 when the filter is stereo only; 0 when there is no answer.
uint16_t offeredOutputChannels(uint16_t inputChannels, bool stereoOnly);

// One pin per output pair of the plug-in, at least one and at most kMaxOutputPins.
int32_t outputPinCountFor(int32_t pluginOutputs);

}  // namespace filter_rules
