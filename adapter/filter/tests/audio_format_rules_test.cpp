/*
 * Checks the rules that decide which audio types are accepted, which input and output pairs can be
 * transformed, how many channels the output offers and how many output pins there are. A helper
 * builds a type whose fields agree with one another; several refusal cases then spoil a field by
 * hand, so that the refusal points at one rule. The larger tests run tables of rows through a
 * single rule function and print the failing row's name.
 */
#include "filter/audio_format_rules.h"

#include <gtest/gtest.h>

using filter_rules::AudioTypeFacts;

namespace {

// Derives block alignment and byte rate from the arguments: 16 bits and 2 channels give 2 * 16 / 8
// = 4 bytes a frame, and 176400 bytes a second at 44100 Hz. Rows with an odd bit depth or rate
// thus stay consistent in themselves.
AudioTypeFacts audio(uint16_t tag, uint16_t bits, uint16_t channels, uint32_t rate = 44100) {
  AudioTypeFacts facts;
  facts.isAudio = true;
  facts.waveFormat = true;
  facts.formatBytes = filter_rules::kWaveFormatBytes;
  facts.formatTag = tag;
  facts.bitsPerSample = bits;
  facts.channels = channels;
  facts.samplesPerSec = rate;
  facts.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  facts.avgBytesPerSec = rate * facts.blockAlign;
  return facts;
}

constexpr uint16_t kPcm = filter_rules::kFormatTagPcm;
constexpr uint16_t kFloat = filter_rules::kFormatTagIeeeFloat;

}  // namespace

TEST(AudioFormatRules, AcceptanceTable) {
  struct Row {
    const char* what;
    AudioTypeFacts type;
    bool stereoOnly;
    bool accepted;
  };
  AudioTypeFacts notAudio = audio(kPcm, 16, 2);
  notAudio.isAudio = false;
  AudioTypeFacts compressed = audio(kPcm, 16, 2);
  compressed.temporalCompression = true;
  AudioTypeFacts shortBlock = audio(kPcm, 16, 2);
  shortBlock.formatBytes = 16;  // a PCMWAVEFORMAT without cbSize
  AudioTypeFacts longBlock = audio(kFloat, 32, 2);
  longBlock.formatBytes = 40;
  AudioTypeFacts videoInfo = audio(kPcm, 16, 2);
  videoInfo.waveFormat = false;  // FORMAT_VideoInfo, or none
  AudioTypeFacts wideAlign = audio(kPcm, 16, 2);
  // A frame of two 16-bit channels takes 4 bytes, so 8 contradicts the other fields.
  wideAlign.blockAlign = 8;
  AudioTypeFacts noAlign = audio(kFloat, 32, 2);
  noAlign.blockAlign = 0;
  AudioTypeFacts wrongByteRate = audio(kPcm, 16, 2);
  wrongByteRate.avgBytesPerSec = 44100 * 2;
  AudioTypeFacts hugeRate = audio(kFloat, 32, 2);
  hugeRate.samplesPerSec = 4000000000u;  // its byte rate would not fit 32 bits
  // The true value, 4000000000 * 8 = 32000000000, is beyond the 4294967295 a uint32_t can hold.
  hugeRate.avgBytesPerSec = 0;
  // The rates 20000 and 200000 pass while 19999 and 200001 fail, so both limits belong to the
  // range. The rows with 0 and 6 channels leave stereoOnly off, so the count itself is refused and
  // not the lack of stereo.
  const Row rows[] = {
      {"16-bit stereo 44100", audio(kPcm, 16, 2), true, true},
      {"16-bit stereo 20000", audio(kPcm, 16, 2, 20000), true, true},
      {"16-bit stereo 192000", audio(kPcm, 16, 2, 192000), true, true},
      {"float stereo 200000", audio(kFloat, 32, 2, 200000), true, true},
      {"float stereo 48000", audio(kFloat, 32, 2, 48000), true, true},
      {"float stereo 96000", audio(kFloat, 32, 2, 96000), true, true},
      {"longer format block", longBlock, true, true},
      {"16-bit mono, stereo only", audio(kPcm, 16, 1), true, false},
      {"float mono, stereo only", audio(kFloat, 32, 1), true, false},
      {"16-bit mono, mono allowed", audio(kPcm, 16, 1), false, true},
      {"float mono, mono allowed", audio(kFloat, 32, 1), false, true},
      {"no channels", audio(kPcm, 16, 0), false, false},
      {"six channels", audio(kPcm, 16, 6), false, false},
      {"8-bit", audio(kPcm, 8, 2), true, false},
      {"24-bit", audio(kPcm, 24, 2), true, false},
      {"32-bit PCM", audio(kPcm, 32, 2), true, false},
      {"64-bit float", audio(kFloat, 64, 2), true, false},
      {"float tag with 16 bits", audio(kFloat, 16, 2), true, false},
      {"extensible tag", audio(0xFFFE, 16, 2), true, false},
      {"not audio", notAudio, true, false},
      {"temporal compression", compressed, true, false},
      {"short format block", shortBlock, true, false},
      {"format type not WAVEFORMATEX", videoInfo, true, false},
      {"rate 0", audio(kPcm, 16, 2, 0), true, false},
      {"rate 1", audio(kPcm, 16, 2, 1), true, false},
      {"rate 8000", audio(kPcm, 16, 2, 8000), true, false},
      {"rate 19999", audio(kFloat, 32, 2, 19999), true, false},
      {"rate 200001", audio(kFloat, 32, 2, 200001), true, false},
      {"rate 4000000000", hugeRate, true, false},
      {"block alignment too wide", wideAlign, true, false},
      {"block alignment 0", noAlign, true, false},
      {"byte rate disagrees", wrongByteRate, true, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(filter_rules::isAcceptedType(row.type, row.stereoOnly), row.accepted) << row.what;
  }
}

TEST(AudioFormatRules, TransformNeedsTheSameFormatRateAndChannels) {
  struct Row {
    const char* what;
    AudioTypeFacts input, output;
    bool stereoOnly;
    bool accepted;
  };
  // Where format or rate differs, both types pass on their own, so the mismatch alone refuses
  // them. The row with differing channels leaves stereoOnly off for the same reason: with it on,
  // the mono input would already fail.
  const Row rows[] = {
      {"same type", audio(kPcm, 16, 2), audio(kPcm, 16, 2), true, true},
      {"float both", audio(kFloat, 32, 2, 96000), audio(kFloat, 32, 2, 96000), true, true},
      {"16-bit in, float out", audio(kPcm, 16, 2), audio(kFloat, 32, 2), true, false},
      {"float in, 16-bit out", audio(kFloat, 32, 2, 96000), audio(kPcm, 16, 2, 96000), true, false},
      {"rate differs", audio(kPcm, 16, 2, 44100), audio(kPcm, 16, 2, 48000), true, false},
      {"channels differ", audio(kPcm, 16, 1), audio(kPcm, 16, 2), false, false},
      {"mono both, mono allowed", audio(kPcm, 16, 1), audio(kPcm, 16, 1), false, true},
      {"mono both, stereo only", audio(kPcm, 16, 1), audio(kPcm, 16, 1), true, false},
      {"output refused", audio(kPcm, 16, 2), audio(kPcm, 24, 2), true, false},
      {"input refused", audio(kPcm, 8, 2), audio(kPcm, 16, 2), true, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(filter_rules::isAcceptedTransform(row.input, row.output, row.stereoOnly), row.accepted) << row.what;
  }
}

TEST(AudioFormatRules, OfferedOutputChannels) {
  EXPECT_EQ(filter_rules::offeredOutputChannels(2, true), 2);
  EXPECT_EQ(filter_rules::offeredOutputChannels(2, false), 2);
  // A mono input is offered two channels under stereoOnly, and keeps its one channel without it.
  EXPECT_EQ(filter_rules::offeredOutputChannels(1, true), 2);
  EXPECT_EQ(filter_rules::offeredOutputChannels(1, false), 1);
  EXPECT_EQ(filter_rules::offeredOutputChannels(0, false), 0);
  EXPECT_EQ(filter_rules::offeredOutputChannels(6, true), 0);
}

TEST(AudioFormatRules, OneOutputPinPerPairOfPluginOutputs) {
  const struct {
    // Half the outputs, rounded down and held between 1 and 64: 5 outputs give 2 pins, 200 would
    // give 100 and are cut to 64, and 0 or -4 still give one pin.
    int32_t outputs, pins;
  } rows[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {128, 64}, {129, 64}, {200, 64}, {-4, 1}};
  for (const auto& row : rows) {
    EXPECT_EQ(filter_rules::outputPinCountFor(row.outputs), row.pins) << row.outputs << " outputs";
  }
}
