// The bank's records and the engine's parameter rules must agree: a blank record holds the engine's
// blank values, and every factory value decodes to a sane engineering value.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/parameters.h"
#include "factory_programs.h"
#include "program_bank.h"

namespace {

TEST(BankAndEngine, BlankRecordHoldsTheEngineBlankValues) {
  ProgramBank bank;
  for (int index = 0; index < lindrel::kParameterCount; ++index) {
    const int slot = programSlotOf(index);
    if (slot < 0) continue;
    EXPECT_EQ(bank[60].values[slot], static_cast<float>(lindrel::blankRecordValue(index))) << index;
  }
}

TEST(BankAndEngine, FactoryValuesDecodeThroughTheEngineRules) {
  ProgramBank bank;
  fillFactoryProgramBank(bank.data());
  const auto at = [&bank](int program, int index) {
    return lindrel::derivedValue(index, bank[program].values[programSlotOf(index)]);
  };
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
  for (const auto& row : rows)
    EXPECT_NEAR(at(row.program, row.index), row.expected, 1e-5 * std::max(1.0, std::abs(row.expected)))
        << "program " << row.program + 1 << " index " << row.index;
}

}  // namespace
