// One program: every parameter's normalised value except ResetAll, and a name.
#pragma once

#include <cstddef>

#include "engine/program_layout.h"

struct EqProgram {
  static constexpr int kSlotCount = lindrel::kProgramSlotCount;
  static constexpr std::size_t kNameSize = 32;  // 31 characters and the terminator

  float values[kSlotCount];
  char name[kNameSize];
};

using lindrel::programSlotOf;

// Clears the whole name field, then keeps the first 31 characters of name.
void setRecordName(EqProgram& record, const char* name);

// The values a program that no factory program fills holds, named "init".
void makeBlankProgram(EqProgram& record);
