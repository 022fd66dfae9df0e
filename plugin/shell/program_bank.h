// The bank of 64 programs and the name and copy rules of the program calls.
#pragma once

#include "eq_program.h"

class ProgramBank {
public:
  static constexpr int kProgramCount = 64;

  ProgramBank();  // all blank

  EqProgram& operator[](int index) { return records[index]; }
  const EqProgram& operator[](int index) const { return records[index]; }
  EqProgram* data() { return records; }

  static bool contains(int index) { return index >= 0 && index < kProgramCount; }

  // Writes value into the parameter's slot of one program; ResetAll has none.
  void writeSlot(int program, int parameterIndex, float value);
  // Writes value into the parameter's slot of every program (FAT is bank-wide).
  void writeSlotEverywhere(int parameterIndex, float value);

  // Keeps the first 31 characters of a longer name.
  void rename(int program, const char* name);
  // The name shown for the current program: "Init" is numbered, e.g. "Init 5".
  // text must hold EqProgram::kNameSize bytes.
  void displayName(int program, char* text) const;
  // The stored name without numbering; false (text untouched) outside the bank.
  bool storedName(int program, char* text) const;
  // Copies values and name; false outside the bank.
  bool copy(int from, int to);

private:
  EqProgram records[kProgramCount];
};
