/*
 * Divides the plug-in's programs into runs of 128, the last possibly part full.
 */
#include "program_banks.h"

#include <algorithm>

// Division truncates toward zero: 0 programs give 0 + 1 = 1 bank, 129 give 2.
int32_t programBankCount(int32_t numPrograms) { return (numPrograms - 1) / kProgramsInBank + 1; }

ProgramBank programBank(int32_t index, int32_t numPrograms) {
  ProgramBank bank;
  bank.title = "bank " + std::to_string(index);
  bank.firstProgram = kProgramsInBank * index;
  // With 200 programs, bank 1 holds 72.
  bank.programCount = std::clamp(numPrograms - bank.firstProgram, 0, kProgramsInBank);
  return bank;
}
