#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "factory_programs.h"
#include "program_bank.h"

namespace {

// The forward parameter rules: normalised value to engineering value.
namespace forward {
double range(double v) { return (3.0 * v - 1.5) * 100.0; }
int limSat(double v) { return static_cast<int>(8.0 * v); }
double decibels(double v) { return v >= 0.5 ? 24.0 * std::pow(2.0 * v - 1.0, 2) : -24.0 * std::pow(1.0 - 2.0 * v, 2); }
double lowCutFrequency(double v) { return 10.0 * std::pow(2000.0, v); }
double highCutFrequency(double v) { return 10.0 * std::pow(3000.0, v); }
double cutQ(double v) { return std::pow(4.0, v) / (2.0 * std::sqrt(2.0)); }
double shelfQ(double v) { return std::pow(4.0, v * v) / (2.0 * std::sqrt(2.0)); }
double frequency(double base, double span, double k, double v) { return base * std::pow(span, std::pow(v, k)); }
double lowShlfFrequency(double v) { return frequency(20, 100, 1.516697549907832, v); }
double lowMidFrequency(double v) { return frequency(16, 1000, 1.3293771407889625, v); }
double middleFrequency(double v) { return frequency(20, 1000, 0.820302119051102, v); }
double highMidFrequency(double v) { return frequency(24, 1000, 0.4332018908372704, v); }
double hghShlfFrequency(double v) { return frequency(300, 100, 0.3931989239310927, v); }
double sidePeakQ(double v) { return 0.05 * std::pow(400.0, std::pow(v, 1.5166975499078317)); }
double middleQ(double v) { return 0.05 * std::pow(400.0, std::pow(v, 1.8665548234950293)); }
}  // namespace forward

struct RoundTrip {
  const char* rule;
  std::function<double(double)> toNormalised;
  std::function<double(double)> toEngineering;
  std::vector<double> values;
};

TEST(FactoryPrograms, InverseRulesUndoTheForwardRules) {
  const RoundTrip rows[] = {
      {"Range", inverse::range, forward::range, {-150, -100, 0, 100, 150}},
      {"Gain", inverse::decibels, forward::decibels, {-24, -12, -0.55, 0, 1.25, 7.96, 24}},
      {"LowCut Freq", [](double f) { return inverse::cutFrequency(EqBand::LowCut, f); }, forward::lowCutFrequency,
       {10, 34, 396, 20000}},
      {"HighCut Freq", [](double f) { return inverse::cutFrequency(EqBand::HighCut, f); }, forward::highCutFrequency,
       {10, 2020, 9550, 30000}},
      {"cut Q", inverse::cutQ, forward::cutQ, {0.3536, 0.46, 0.71, 1.41}},
      {"shelf Q", inverse::shelfQ, forward::shelfQ, {0.355, 0.5, 0.78, 1.41}},
      {"LowShlf Freq", [](double f) { return inverse::bandFrequency(EqBand::LowShlf, f); },
       forward::lowShlfFrequency, {20, 63, 100, 474, 2000}},
      {"LowMid Freq", [](double f) { return inverse::bandFrequency(EqBand::LowMid, f); }, forward::lowMidFrequency,
       {16, 30, 250, 1250, 16000}},
      {"Middle Freq", [](double f) { return inverse::bandFrequency(EqBand::Middle, f); }, forward::middleFrequency,
       {20, 80, 1000, 3500, 20000}},
      {"HighMid Freq", [](double f) { return inverse::bandFrequency(EqBand::HighMid, f); },
       forward::highMidFrequency, {24, 150, 4000, 8260, 24000}},
      {"HghShlf Freq", [](double f) { return inverse::bandFrequency(EqBand::HghShlf, f); },
       forward::hghShlfFrequency, {300, 3550, 10000, 30000}},
      {"LowMid Q", [](double q) { return inverse::peakQ(EqBand::LowMid, q); }, forward::sidePeakQ,
       {0.05, 0.41, 9.61, 20}},
      {"HighMid Q", [](double q) { return inverse::peakQ(EqBand::HighMid, q); }, forward::sidePeakQ, {0.11, 2, 20}},
      {"Middle Q", [](double q) { return inverse::peakQ(EqBand::Middle, q); }, forward::middleQ, {0.08, 0.26, 20}},
  };
  for (const RoundTrip& row : rows)
    for (double value : row.values) {
      const double v = row.toNormalised(value);
      EXPECT_GE(v, -1e-12) << row.rule << " " << value;
      EXPECT_LE(v, 1.0 + 1e-12) << row.rule << " " << value;
      EXPECT_NEAR(row.toEngineering(v), value, 1e-9 * std::max(1.0, std::abs(value))) << row.rule << " " << value;
    }
  for (int mode = 0; mode < 8; ++mode) EXPECT_EQ(forward::limSat(inverse::limSat(mode)), mode);
}

TEST(FactoryPrograms, MidValuesSitAtTheMiddleOfTheRange) {
  EXPECT_NEAR(inverse::bandFrequency(EqBand::LowShlf, 100), 0.5, 1e-12);
  EXPECT_NEAR(inverse::bandFrequency(EqBand::LowMid, 250), 0.5, 1e-12);
  EXPECT_NEAR(inverse::bandFrequency(EqBand::Middle, 1000), 0.5, 1e-12);
  EXPECT_NEAR(inverse::bandFrequency(EqBand::HighMid, 4000), 0.5, 1e-12);
  EXPECT_NEAR(inverse::bandFrequency(EqBand::HghShlf, 10000), 0.5, 1e-12);
  EXPECT_NEAR(inverse::shelfQ(0.5), 0.5, 1e-12);
  EXPECT_NEAR(inverse::range(100), 0.8333333333333334, 1e-15);
}

class FilledBank : public ::testing::Test {
protected:
  void SetUp() override { fillFactoryProgramBank(bank.data()); }
  const float* values(int program) const { return bank[program].values; }
  // Slot of parameter index.
  float at(int program, int index) const { return values(program)[programSlotOf(index)]; }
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
  ProgramBank blank;
  for (int p = kFactoryProgramCount; p < ProgramBank::kProgramCount; ++p)
    EXPECT_EQ(std::memcmp(&bank[p], &blank[p], sizeof(EqProgram)), 0) << p;
}

TEST_F(FilledBank, EveryFactoryProgramRunsWithPowerFatAndBothChannels) {
  for (int p = 0; p < kFactoryProgramCount; ++p) {
    for (int index : {0, 2, 3, 4}) EXPECT_EQ(at(p, index), 1.0f) << p << " index " << index;
    EXPECT_EQ(at(p, 36), 0.5f) << p;  // Scale keeps its blank value
    for (int s = 0; s < EqProgram::kSlotCount; ++s) EXPECT_TRUE(std::isfinite(values(p)[s])) << p << " slot " << s;
  }
}

TEST_F(FilledBank, DefaultHoldsThePanelDefaults) {
  EXPECT_NEAR(forward::range(at(0, 5)), 100, 1e-4);
  EXPECT_EQ(at(0, 6), 0.0f);
  EXPECT_EQ(at(0, 7), 0.5f);
  for (int b = 0; b < kBandCount; ++b) EXPECT_EQ(at(0, 8 + 4 * b), 0.0f) << "band " << b;
  EXPECT_NEAR(forward::lowCutFrequency(at(0, 9)), 10, 1e-4);
  EXPECT_NEAR(forward::cutQ(at(0, 10)), 0.71, 1e-6);
  EXPECT_NEAR(forward::lowMidFrequency(at(0, 17)), 250, 1e-3);
  EXPECT_NEAR(forward::middleQ(at(0, 22)), 0.26, 1e-6);
  EXPECT_NEAR(forward::highCutFrequency(at(0, 33)), 30000, 0.1);
  EXPECT_EQ(at(0, 35), 0.0f);
}

TEST_F(FilledBank, EnergyDrinkDecodesToItsPanelValues) {
  const int p = 3;
  EXPECT_EQ(forward::limSat(at(p, 6)), 1);  // VintLim
  const struct {
    int index;
    std::function<double(double)> decode;
    double expected;
  } rows[] = {
      {8, [](double v) { return v; }, 1},      {9, forward::lowCutFrequency, 34},   {10, forward::cutQ, 1.1},
      {11, [](double v) { return v; }, 0},     {12, [](double v) { return v; }, 0}, {16, [](double v) { return v; }, 1},
      {17, forward::lowMidFrequency, 172},     {18, forward::sidePeakQ, 0.45},      {19, forward::decibels, 1.5},
      {21, forward::middleFrequency, 3500},    {22, forward::middleQ, 1.41},        {23, forward::decibels, -2},
      {25, forward::highMidFrequency, 7830},   {26, forward::sidePeakQ, 0.41},      {27, forward::decibels, 2},
      {29, forward::hghShlfFrequency, 14000},  {30, forward::shelfQ, 0.5},          {31, forward::decibels, -1},
      {32, [](double v) { return v; }, 0},
  };
  for (const auto& row : rows)
    EXPECT_NEAR(row.decode(at(p, row.index)), row.expected, 1e-5 * std::max(1.0, std::abs(row.expected)))
        << "index " << row.index;
}

TEST_F(FilledBank, VariantsDifferOnlyWhereListed) {
  auto differingIndices = [this](int a, int b) {
    std::vector<int> indices;
    for (int index = 0; index < EqProgram::kParameterCount; ++index)
      if (programSlotOf(index) >= 0 && at(a, index) != at(b, index)) indices.push_back(index);
    return indices;
  };
  EXPECT_EQ(differingIndices(43, 44), std::vector<int>{5});  // Strange 2: Range only
  EXPECT_NEAR(forward::range(at(44, 5)), -100, 1e-4);
  EXPECT_EQ(differingIndices(34, 35), std::vector<int>{17});  // Bottle 2: LowMid Freq
  EXPECT_NEAR(forward::lowMidFrequency(at(35, 17)), 250, 1e-3);
  EXPECT_EQ(differingIndices(34, 36), std::vector<int>{25});  // Bottle 3: HighMid Freq
  EXPECT_NEAR(forward::highMidFrequency(at(36, 25)), 1500, 1e-2);
  EXPECT_EQ(differingIndices(29, 31), (std::vector<int>{9, 10}));  // Male 1 against Female 1: LowCut
}

TEST_F(FilledBank, SlopesMapToFilterTypes) {
  EXPECT_EQ(at(22, 35), 1.0f);  // Radio 2: HighCut 24 dB/oct
  EXPECT_EQ(at(22, 11), 0.0f);
  EXPECT_EQ(at(24, 11), 1.0f);  // Pocked radio: LowCut 24 dB/oct
  EXPECT_EQ(at(18, 35), 0.0f);  // Telephone: HighCut 12 dB/oct
}

}  // namespace
