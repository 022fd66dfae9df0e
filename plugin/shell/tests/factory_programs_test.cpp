/*
 * Checks the factory programs as they end up in a bank: names and order, stored floats, and the
 * engineering values the engine derives from them. Each test starts from a freshly built bank with
 * the factory programs written over its first records. Values that must be exact, such as
 * switches, are compared as stored, while frequencies, Qs and gains go through the engine's
 * forward rules and are compared within a tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/parameters.h"
#include "factory_programs.h"
#include "program_bank.h"

namespace {

class FilledBank : public ::testing::Test {
protected:
  // The bank is already blank when this runs, as its constructor has filled it, so records 51 to
  // 63 show whether the fill writes too far.
  void SetUp() override { fillFactoryProgramBank(bank.data()); }
  const float* values(int program) const { return bank[program].values; }
  // Slot of parameter index.
  float at(int program, int index) const { return values(program)[programSlotOf(index)]; }
  // The engineering value the engine derives from it (Range as m x 100).
  double decoded(int program, int index) const {
    // The engine derives -1 to stand for -100 percent, so Range is scaled by 100 to compare with
    // the figures in the factory table.
    const double x = lindrel::derivedValue(index, at(program, index));
    return index == lindrel::kRange ? 100.0 * x : x;
  }
  ProgramBank bank;
};

TEST_F(FilledBank, NamesInHostOrderThenBlankRecords) {
  const char* names[kFactoryProgramCount] = {
      "Default", "3 Amigos", "Presence", "Energy drink", "Clarity", "Air", "Mid range", "Getting closer",
      "Pull-back", "Loudness", "Soft loudness", "Warm loudness", "P-loudness", "Kick contour", "Massive bottom",
      "Stressed bass", "Sub Workout", "Bass Boost", "Telephone", "Plastic speaker 1", "Plastic speaker 2",
      "Radio 1", "Radio 2", "Radio 3", "Pocked radio", "Headphones out", "Behind the wall", "Guitar amp",
      "Bass amp", "Female 1", "Female 2", "Male 1", "Male 2", "Comby response", "Bottle 1", "Bottle 2",
      "Bottle 3", "Notched 1", "Notched 2", "Notched 3", "Extra 1", "Extra 2", "Extra 3", "Strange 1",
      "Strange 2", "50Hz Odd & Even", "50Hz Odd", "50Hz Even", "60Hz Odd & Even", "60Hz Odd", "60Hz Even"};
  for (int p = 0; p < kFactoryProgramCount; ++p) EXPECT_STREQ(bank[p].name, names[p]) << p;
  // An untouched bank is the reference for the remaining 13 records. The byte comparison covers
  // the name field past its terminator as well, which works because setRecordName clears the whole
  // field.
  ProgramBank blank;
  for (int p = kFactoryProgramCount; p < ProgramBank::kProgramCount; ++p)
    EXPECT_EQ(std::memcmp(&bank[p], &blank[p], sizeof(EqProgram)), 0) << p;
}

TEST_F(FilledBank, EveryFactoryProgramRunsWithPowerFatAndBothChannels) {
  for (int p = 0; p < kFactoryProgramCount; ++p) {
    // Index 1 is left out because ResetAll has no slot to read.
    for (int index : {0, 2, 3, 4}) EXPECT_EQ(at(p, index), 1.0f) << p << " index " << index;
    EXPECT_EQ(at(p, 36), 0.5f) << p;  // Scale keeps its blank value
    // This goes by slot rather than by parameter, so an inverse rule that yields infinity or NaN
    // is caught wherever it was stored.
    for (int s = 0; s < EqProgram::kSlotCount; ++s) EXPECT_TRUE(std::isfinite(values(p)[s])) << p << " slot " << s;
  }
}

TEST_F(FilledBank, DefaultHoldsThePanelDefaults) {
  using namespace lindrel;
  EXPECT_NEAR(decoded(0, kRange), 100, 1e-4);
  EXPECT_EQ(at(0, kLimSat), 0.0f);
  // 0 dB lies at the middle of the normalised range, and 0.5 is exact in a float.
  EXPECT_EQ(at(0, kOutput), 0.5f);
  for (int b = 0; b < kBandCount; ++b) EXPECT_EQ(at(0, bandSwitchIndex(b)), 0.0f) << "band " << b;
  EXPECT_NEAR(decoded(0, kLowCutFreq), 10, 1e-4);
  EXPECT_NEAR(decoded(0, kLowCutQ), 0.71, 1e-6);
  EXPECT_NEAR(decoded(0, kLowMidFreq), 250, 1e-3);
  EXPECT_NEAR(decoded(0, kMiddleQ), 0.26, 1e-6);
  // The tolerances grow with the frequency because the stored value is a float: 1e-4 at 10 Hz, 0.1
  // at 30000 Hz.
  EXPECT_NEAR(decoded(0, kHighCutFreq), 30000, 0.1);
  EXPECT_EQ(at(0, kHighCutType), 0.0f);
}

TEST_F(FilledBank, EnergyDrinkDecodesToItsPanelValues) {
  using namespace lindrel;
  const int p = 3;
  EXPECT_EQ(decoded(p, kLimSat), kVintLim);
  const struct {
    int index;
    double expected;
  } rows[] = {
      {kLowCutSwitch, 1},     {kLowCutFreq, 34},      {kLowCutQ, 1.1},      {kLowCutType, 0},
      {kLowShelfSwitch, 0},   {kLowMidSwitch, 1},     {kLowMidFreq, 172},   {kLowMidQ, 0.45},
      {kLowMidGain, 1.5},     {kMiddleFreq, 3500},    {kMiddleQ, 1.41},     {kMiddleGain, -2},
      {kHighMidFreq, 7830},   {kHighMidQ, 0.41},      {kHighMidGain, 2},    {kHighShelfFreq, 14000},
      {kHighShelfQ, 0.5},     {kHighShelfGain, -1},   {kHighCutSwitch, 0},
  };
  // The tolerance is relative above 1 and absolute below: 14000 Hz may be off by 0.14, but a
  // switch or a Q of 0.45 only by 1e-5.
  for (const auto& row : rows)
    EXPECT_NEAR(decoded(p, row.index), row.expected, 1e-5 * std::max(1.0, std::abs(row.expected)))
        << "index " << row.index;
}

TEST_F(FilledBank, FactoryValuesDecodeThroughTheEngineRules) {
  // "Telephone" and "Energy drink", band by band through the engine's forward rules.
  const struct {
    int program;
    int index;
    double expected;
  } rows[] = {
      {18, lindrel::kLowCutFreq, 396},      {18, lindrel::kLowCutQ, 0.35},       {18, lindrel::kLowShelfFreq, 474},
      {18, lindrel::kLowShelfQ, 1.41},      {18, lindrel::kLowShelfGain, -24},   {18, lindrel::kLowMidQ, 9.61},
      {18, lindrel::kMiddleGain, 7.96},     {18, lindrel::kHighMidGain, -0.55},  {18, lindrel::kHighShelfFreq, 4170},
      {18, lindrel::kHighCutFreq, 2020},    {3, lindrel::kLimSat, lindrel::kVintLim},
      {3, lindrel::kMiddleQ, 1.41},         {3, lindrel::kHighMidFreq, 7830},    {44, lindrel::kRange, -1.0},
      {19, lindrel::kOutput, std::pow(2.0, 2.0)},  // 12 dB is a factor of 4
  };
  // Calls derivedValue directly instead of decoded, so Range is expected as -1 here and not as
  // -100.
  for (const auto& row : rows)
    EXPECT_NEAR(lindrel::derivedValue(row.index, at(row.program, row.index)), row.expected,
                1e-5 * std::max(1.0, std::abs(row.expected)))
        << "program " << row.program + 1 << " index " << row.index;
}

TEST_F(FilledBank, VariantsDifferOnlyWhereListed) {
  // Lists the parameters in which two programs differ. The slot test has to come first, since at
  // would index with a negative slot for ResetAll. Exact comparison is enough, because equal panel
  // values go through the same conversion and give equal floats.
  auto differingIndices = [this](int a, int b) {
    std::vector<int> indices;
    for (int index = 0; index < lindrel::kParameterCount; ++index)
      if (programSlotOf(index) >= 0 && at(a, index) != at(b, index)) indices.push_back(index);
    return indices;
  };
  EXPECT_EQ(differingIndices(43, 44), std::vector<int>{5});  // Strange 2: Range only
  EXPECT_NEAR(decoded(44, lindrel::kRange), -100, 1e-4);
  EXPECT_EQ(differingIndices(34, 35), std::vector<int>{17});  // Bottle 2: LowMid Freq
  EXPECT_NEAR(decoded(35, lindrel::kLowMidFreq), 250, 1e-3);
  EXPECT_EQ(differingIndices(34, 36), std::vector<int>{25});  // Bottle 3: HighMid Freq
  EXPECT_NEAR(decoded(36, lindrel::kHighMidFreq), 1500, 1e-2);
  // Frequency and Q differ (20 Hz at 0.45 against 35 Hz at 0.35), while the switch at 8 and the
  // type at 11 agree.
  EXPECT_EQ(differingIndices(29, 31), (std::vector<int>{9, 10}));  // Male 1 against Female 1: LowCut
}

TEST_F(FilledBank, SlopesMapToFilterTypes) {
  // Index 35 is the type of the last band: LowCut's type is 11, and six bands of four parameters
  // further on gives 35.
  EXPECT_EQ(at(22, 35), 1.0f);  // Radio 2: HighCut 24 dB/oct
  EXPECT_EQ(at(22, 11), 0.0f);
  EXPECT_EQ(at(24, 11), 1.0f);  // Pocked radio: LowCut 24 dB/oct
  EXPECT_EQ(at(18, 35), 0.0f);  // Telephone: HighCut 12 dB/oct
}

}  // namespace
