#include <algorithm>

#include "plugin_fixture.h"

namespace {

using Latency = PluginTest;

TEST_F(Latency, DefaultProgramReportsTheOversamplerFromTheStart) {
  EXPECT_EQ(effect->initialDelay, 64);
  EXPECT_GE(host().count(audioMasterIOChanged), 2);  // at construction, then for the first program
}

TEST_F(Latency, InitialDelayFollowsModeOversamplingAndRate) {
  const struct {
    float rate;
    VstInt32 program;
    VstInt32 delay;
  } rows[] = {
      {44100.0f, 3, 126},   // VintLim look-ahead 61 + 1, oversampler 64
      {44100.0f, 0, 64},    // oversampler only
      {96000.0f, 3, 199},   // 134 + 1 + 64
      {10000.0f, 3, 126},   // rates outside 20 kHz to 200 kHz count as 44100
      {250000.0f, 3, 126},
  };
  for (const auto& row : rows) {
    start(row.rate);
    setProgram(row.program);
    EXPECT_EQ(effect->initialDelay, row.delay) << row.rate << " Hz, program " << row.program;
    dispatch(effMainsChanged, 0, 0);
  }
}

TEST_F(Latency, ResumeSetsTheDelayWithoutTellingTheHost) {
  start();
  setProgram(3);
  setParameter(4, 0.0f);  // FAT off resumes at once, without telling the host
  host().calls.clear();
  EXPECT_EQ(effect->initialDelay, 62);
  setParameter(0, 0.0f);
  dispatch(effMainsChanged, 0, 0);
  dispatch(effMainsChanged, 0, 1);
  EXPECT_EQ(effect->initialDelay, 0);
  EXPECT_EQ(host().count(audioMasterIOChanged), 0);  // resume sets the delay without ioChanged
}

TEST_F(Latency, ResumeAsksTheHost) {
  start();
  host().calls.clear();
  dispatch(effMainsChanged, 0, 0);
  dispatch(effMainsChanged, 0, 1);
  std::vector<VstInt32> asked = host().opcodes();
  auto has = [&asked](VstInt32 opcode) { return std::find(asked.begin(), asked.end(), opcode) != asked.end(); };
  EXPECT_TRUE(has(audioMasterGetOutputLatency));
  EXPECT_TRUE(has(audioMasterGetBlockSize));
  EXPECT_TRUE(has(audioMasterUpdateDisplay));
  bool askedConnectionChanges = false;
  for (const HostCall& call : host().calls)
    askedConnectionChanges |= call.opcode == audioMasterCanDo && call.text == "reportConnectionChanges";
  EXPECT_TRUE(askedConnectionChanges);
  EXPECT_FALSE(has(audioMasterPinConnected));  // only hosts that report connection changes are asked
}

}  // namespace
