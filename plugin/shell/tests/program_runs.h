#pragma once
// What the tests that run every program of the bank share: the bank at one rate per test, and the
// chain order the engine runs a program's sections in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/equaliser.h"
#include "engine/parameters.h"
#include "factory_programs.h"
#include "program_bank.h"

namespace lindrel::test {

// The factory bank, for a test run at the rate it is given.
class EveryProgramAtRate : public ::testing::TestWithParam<double> {
 protected:
  EveryProgramAtRate() { fillFactoryProgramBank(bank.data()); }
  ProgramBank bank;
};

inline std::string rateName(const ::testing::TestParamInfo<double>& rate) {
  return "Hz" + std::to_string(static_cast<int>(rate.param));
}

inline bool switchedOn(const Equaliser& eq, int index) { return eq.getParameterValue(index) != 0.0; }

// The left channel's sections the program switches on, in chain order: the gain bands, then the cut
// bands (stage 2 before stage 1 at 24 dB/oct). Each right channel's section follows its left one.
inline std::vector<int> chainOrder(const Equaliser& eq) {
  std::vector<int> order;
  for (int b = kLowShelf; b <= kHighShelf; ++b)
    if (switchedOn(eq, bandSwitchIndex(b))) order.push_back(firstSectionOfBand(b));
  for (int b : {kLowCut, kHighCut}) {
    if (!switchedOn(eq, bandSwitchIndex(b))) continue;
    if (switchedOn(eq, b == kLowCut ? kLowCutType : kHighCutType)) order.push_back(firstSectionOfBand(b) + 2);
    order.push_back(firstSectionOfBand(b));
  }
  return order;
}

}  // namespace lindrel::test
