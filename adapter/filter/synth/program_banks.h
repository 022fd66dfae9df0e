// The soft-synth host sees the plug-in's programs in banks of 128, each a name list titled
// "bank " and its number.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t kProgramsInBank = 128;

// At least one bank, even for a plug-in without programs.
int32_t programBankCount(int32_t numPrograms);

struct ProgramBank {
  std::string title;
  int32_t firstProgram = 0;
  int32_t programCount = 0;  // programs of this bank that exist
};

ProgramBank programBank(int32_t index, int32_t numPrograms);
