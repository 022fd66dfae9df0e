/*
 * Decides, from plain values and without keeping state, which stream formats pass and how many
 * channels and output pins are offered; the check of a transform builds on the check of a single
 * type.
 */
#include "filter/audio_format_rules.h"

namespace filter_rules {

bool isAcceptedType(const AudioTypeFacts& type, bool stereoOnly) {
  if (!type.isAudio || type.temporalCompression || !type.waveFormat || type.formatBytes < kWaveFormatBytes) {
    return false;
  }
  const bool pcm16 = type.formatTag == kFormatTagPcm && type.bitsPerSample == 16;
  const bool float32 = type.formatTag == kFormatTagIeeeFloat && type.bitsPerSample == 32;
  if (!pcm16 && !float32) return false;
  if (type.channels != 2 && (type.channels != 1 || stereoOnly)) return false;
  if (type.samplesPerSec < kLowestRate || type.samplesPerSec > kHighestRate) return false;
  // For 16-bit stereo at 44100 Hz this gives 2 * 16 / 8 = 4 bytes a frame and 176400 bytes a
  // second. The rate limit above keeps the product far inside 32 bits.
  const uint32_t frameBytes = static_cast<uint32_t>(type.channels) * type.bitsPerSample / 8;
  return type.blockAlign == frameBytes && type.avgBytesPerSec == type.samplesPerSec * frameBytes;
}

bool isAcceptedTransform(const AudioTypeFacts& input, const AudioTypeFacts& output, bool stereoOnly) {
  return isAcceptedType(input, stereoOnly) && isAcceptedType(output, stereoOnly) &&
         input.formatTag == output.formatTag && input.bitsPerSample == output.bitsPerSample &&
         input.samplesPerSec == output.samplesPerSec && input.channels == output.channels;
}

uint16_t offeredOutputChannels(uint16_t inputChannels, bool stereoOnly) {
  if (inputChannels == 2) return 2;
  if (inputChannels == 1) return stereoOnly ? 2 : 1;
  return 0;
}

int32_t outputPinCountFor(int32_t pluginOutputs) {
  // Zero and negative counts get one pin too; an odd count rounds down, so 5 outputs make 2 pins.
  if (pluginOutputs <= 2) return 1;
  // The pin table has a fixed size; outputs beyond it stay unconnected.
  return pluginOutputs / 2 < kMaxOutputPins ? pluginOutputs / 2 : kMaxOutputPins;
}

}  // namespace filter_rules
