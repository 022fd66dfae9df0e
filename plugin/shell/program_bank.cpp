/*
 * Applies the rules for changing, copying and naming the records of the bank. The constructor
 * makes every record blank, and the other methods then change or read them in place. These methods
 * check the program number themselves: outside the bank a write is dropped, a copy returns false
 * and a display name comes out empty.
 */
#include "program_bank.h"

#include <cstdio>
#include <cstring>

#include "vst2_text.h"

void setRecordName(EqProgram& record, const char* name) {
  // Zeroing the whole field leaves nothing of a longer old name behind, so records with equal
  // contents also compare equal byte by byte.
  std::memset(record.name, 0, sizeof record.name);
  copyText(record.name, name, sizeof record.name);
}

void makeBlankProgram(EqProgram& record) {
  for (int index = 0; index < lindrel::kParameterCount; ++index) {
    const int slot = programSlotOf(index);
    if (slot >= 0) record.values[slot] = static_cast<float>(lindrel::blankRecordValue(index));
  }
  setRecordName(record, "init");
}

ProgramBank::ProgramBank() {
  for (EqProgram& record : records) makeBlankProgram(record);
}

void ProgramBank::writeSlot(int program, int parameterIndex, float value) {
  const int slot = programSlotOf(parameterIndex);
  // A parameter without a slot is dropped here too.
  if (contains(program) && slot >= 0) records[program].values[slot] = value;
}

void ProgramBank::writeSlotEverywhere(int parameterIndex, float value) {
  for (int program = 0; program < kProgramCount; ++program) writeSlot(program, parameterIndex, value);
}

void ProgramBank::rename(int program, const char* name) {
  if (contains(program)) setRecordName(records[program], name);
}

void ProgramBank::displayName(int program, char* text) const {
  if (!contains(program)) {
    *text = 0;
    return;
  }
  const char* name = records[program].name;
  if (std::strcmp(name, "Init") == 0)
    std::snprintf(text, EqProgram::kNameSize, "%s %d", name, program + 1);
  else
    copyText(text, name, EqProgram::kNameSize);
}

bool ProgramBank::storedName(int program, char* text) const {
  if (!contains(program)) return false;
  copyText(text, records[program].name, EqProgram::kNameSize);
  return true;
}

bool ProgramBank::copy(int from, int to) {
  if (!contains(from) || !contains(to)) return false;
  records[to] = records[from];
  return true;
}
