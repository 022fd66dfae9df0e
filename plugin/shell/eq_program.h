// One program: every parameter's normalised value except ResetAll, and a name.
#pragma once

#include <cstddef>

struct EqProgram {
  static constexpr int kSlotCount = 36;
  static constexpr int kParameterCount = 37;  // every parameter but ResetAll has a slot
  static constexpr std::size_t kNameSize = 32;  // 31 characters and the terminator

  float values[kSlotCount];
  char name[kNameSize];
};

// Record slot of a parameter index, -1 for ResetAll and for indices out of range.
// Slots: Power, FAT, Range, Left, Right, LimSat, Output, parameters 8 to 35, Scale.
constexpr int programSlotOf(int index) {
  switch (index) {
    case 0: return 0;
    case 2: return 3;
    case 3: return 4;
    case 4: return 1;
    case 5: return 2;
    case 6: return 5;
    case 7: return 6;
    case 36: return 35;
    default: return index >= 8 && index <= 35 ? index - 1 : -1;
  }
}

// Clears the whole name field, then keeps the first 31 characters of name.
void setRecordName(EqProgram& record, const char* name);

// The values a program that no factory program fills holds, named "init".
void makeBlankProgram(EqProgram& record);
