// The LV2 plug-in's own rules, without a host: port values against the programs, the ports followed
// at each run, and the saved bank.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "allocation_counter.h"
#include "bank_state.h"
#include "engine/program_layout.h"
#include "lv2_effect.h"
#include "lv2_ports.h"

namespace {

using namespace lindrel;
using namespace lindrel::lv2;

// Every value of every program, written as its port value, comes back as the same float: each preset
// is its program exactly.
TEST(Lv2Ports, EveryProgramValueSurvivesItsPortValue) {
  const Lv2Effect effect(48000.0, 0);
  for (int program = 0; program < ProgramBank::kProgramCount; ++program) {
    for (int index = 0; index < kParameterCount; ++index) {
      const int slot = programSlotOf(index);
      if (slot < 0) continue;
      const float v = effect.programs()[program].values[slot];
      const float x = exactPortValue(index, v);
      EXPECT_EQ(static_cast<float>(normalisedOf(index, x)), v)
          << "program " << program + 1 << ", " << portName(index) << " = " << x;
      const ParameterPort port = parameterPort(index);
      EXPECT_TRUE(x >= port.minimum && x <= port.maximum)
          << "program " << program + 1 << ", " << portName(index) << " = " << x << " outside " << port.minimum << " to "
          << port.maximum;
    }
  }
}

TEST(Lv2Ports, ValuesBeyondARangeCountAsItsEnd) {
  const struct {
    int index;
    float outside, end;
  } cases[] = {{kLowCutFreq, 1e6f, 20000.0f}, {kLowCutFreq, -5.0f, 10.0f}, {kOutput, 99.0f, 24.0f},
               {kMiddleGain, -1e9f, -24.0f},  {kLimSat, 12.0f, 7.0f},     {kRange, 1e4f, 150.0f},
               {kHighCutType, 3.0f, 1.0f}};
  for (const auto& c : cases)
    EXPECT_EQ(normalisedOf(c.index, c.outside), normalisedOf(c.index, c.end)) << portName(c.index) << " " << c.outside;
}

class FollowedPorts : public ::testing::Test {
protected:
  FollowedPorts() {
    for (int index = 0; index < kParameterCount; ++index) {
      const int slot = programSlotOf(index);
      values[index] = slot < 0 ? 0.0f : exactPortValue(index, effect.programs()[0].values[slot]);
      controls[index] = &values[index];
    }
    effect.activate();
    effect.followPorts(controls);
  }
  float stored(int index) { return effect.engine().getParameter(index); }

  Lv2Effect effect{44100.0, 256};
  float values[kParameterCount] = {};
  const float* controls[kParameterCount] = {};
};

TEST_F(FollowedPorts, AChangedPortEditsTheCurrentProgram) {
  values[kMiddleGain] = 6.0f;
  effect.followPorts(controls);
  EXPECT_NEAR(effect.engine().getParameterValue(kMiddleGain), 6.0, 1e-5);
  EXPECT_EQ(effect.programs()[0].values[programSlotOf(kMiddleGain)], stored(kMiddleGain));
}

TEST_F(FollowedPorts, NotANumberIsIgnored) {
  const float before = stored(kOutput);
  values[kOutput] = std::numeric_limits<float>::quiet_NaN();
  effect.followPorts(controls);
  EXPECT_EQ(stored(kOutput), before);
  values[kOutput] = 3.0f;  // and the port still works afterwards
  effect.followPorts(controls);
  EXPECT_NEAR(effect.engine().getParameterValue(kOutput), std::pow(2.0, 0.5), 1e-6);
}

// A reset port that is not a number must not hold back the resume after activate.
TEST_F(FollowedPorts, ANotANumberResetStillResumes) {
  values[kResetAll] = std::numeric_limits<float>::quiet_NaN();
  effect.activate();
  const auto suspended = effect.engine().meterRestarts();
  effect.followPorts(controls);
  EXPECT_NE(effect.engine().meterRestarts(), suspended);
}

// FAT is bank-wide and restarts the processing, but only when its port moves: an unchanged port
// is not applied again at every run.
TEST_F(FollowedPorts, OnlyAMovedFatRestartsTheEngineAndReachesEveryProgram) {
  const auto restarts = effect.engine().meterRestarts();
  effect.followPorts(controls);
  EXPECT_EQ(effect.engine().meterRestarts(), restarts);
  values[kFat] = 0.0f;
  effect.followPorts(controls);
  EXPECT_NE(effect.engine().meterRestarts(), restarts);
  EXPECT_FALSE(effect.engine().oversamplingActive());
  for (int program = 0; program < ProgramBank::kProgramCount; ++program)
    EXPECT_EQ(effect.programs()[program].values[programSlotOf(kFat)], 0.0f) << program;
  EXPECT_EQ(effect.latencySamples(), 0);
}

TEST_F(FollowedPorts, ResetAllActsWhenItsPortRises) {
  values[kMiddleFreq] = 5000.0f;
  values[kRange] = -50.0f;
  effect.followPorts(controls);
  values[kResetAll] = 1.0f;
  effect.followPorts(controls);
  EXPECT_EQ(stored(kMiddleFreq), 0.5f);
  EXPECT_EQ(stored(kRange), 0.8333333f);
  // Held at 1, it does not reset again; a host moving the knob meanwhile keeps its value.
  values[kMiddleFreq] = 3000.0f;
  effect.followPorts(controls);
  EXPECT_NEAR(effect.engine().getParameterValue(kMiddleFreq), 3000.0, 1e-2);
}

// The busiest runs there are: a program's worth of changed ports, FAT restarting the engine, a
// reset, the first run's resume, and the audio with its meters.
TEST_F(FollowedPorts, ARunAllocatesNothing) {
  std::vector<float> left(64, 0.25f), right(64, -0.25f), outLeft(64), outRight(64);
  const float* inputs[] = {left.data(), right.data()};
  float* outputs[] = {outLeft.data(), outRight.data()};
  effect.activate();
  for (int index = kLowCutSwitch; index <= kHighCutType; ++index) values[index] = parameterPort(index).maximum;
  values[kFat] = 0.0f;
  values[kResetAll] = 1.0f;
  countingAllocations = true;
  effect.followPorts(controls);
  effect.process(inputs, outputs, 64);
  effect.heldPeaks();
  countingAllocations = false;
  EXPECT_EQ(allocations.load(), 0);
}

TEST(BankState, RoundTrip) {
  Lv2Effect effect(48000.0, 0);
  effect.setParameter(kMiddleGain, 0.75f);
  effect.setParameter(kFat, 0.0f);
  const auto bytes = encodeBankState(effect.programs(), 0);
  ASSERT_EQ(bytes.size(), encodedBankStateSize());
  const auto decoded = decodeBankState(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->currentProgram, 0);
  for (int p = 0; p < ProgramBank::kProgramCount; ++p) {
    EXPECT_STREQ(decoded->programs[p].name, effect.programs()[p].name);
    for (int s = 0; s < EqProgram::kSlotCount; ++s)
      EXPECT_EQ(decoded->programs[p].values[s], effect.programs()[p].values[s]) << p << " " << s;
  }
}

TEST(BankState, DamagedOrForeignStatesAreRefused) {
  const Lv2Effect effect(48000.0, 0);
  const auto good = encodeBankState(effect.programs(), 3);
  const struct {
    const char* what;
    std::size_t at;  // byte changed; npos: cut short instead
  } cases[] = {{"magic", 0}, {"version", 8}, {"program count", 12}, {"current program", 20},
               {"a value", 40}, {"a name", 24 + 36 * 4 + 2}, {"the checksum", good.size() - 1},
               {"cut short", std::string::npos}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    if (c.at == std::string::npos)
      bytes.pop_back();
    else
      bytes[c.at] ^= 0x40;
    EXPECT_FALSE(decodeBankState(bytes)) << c.what;
  }
  EXPECT_FALSE(decodeBankState({}));
}

}  // namespace
