// Loading and saving preset (".fxp") and bank (".fxb") files for a loaded plug-in. A load reads
// and checks the whole record first and applies it only when it is sound, so a refused or cut
// file changes nothing (the program name included) and gives exactly one error, whose
// errorMessage is the text to show the user. A host passes its open file as a FileSource
// (loads read from the file's position) or a FileSink; it handles a missing file itself.
#pragma once

#include <cstdint>

#include "byte_stream.h"
#include "fx_record.h"

namespace fx {

// What the file operations need of the host that holds the plug-in. The operations mirror the
// host's own (program, parameter and chunk calls that check their indexes); the hooks let it
// refresh its name cache and views after a load.
class PresetTarget {
public:
  virtual ~PresetTarget() = default;
  virtual int32_t uniqueId() = 0;
  virtual bool programChunks() = 0;
  virtual int32_t getNumParams() = 0;
  virtual int32_t getNumPrograms() = 0;
  virtual int32_t getProgram() = 0;
  virtual void setProgram(int32_t index) = 0;
  // The current program's name as the host keeps it (64 bytes).
  virtual void currentProgramName(char* name) = 0;
  virtual void setProgramName(int32_t index, char* name) = 0;
  virtual float getParameter(int32_t index) = 0;
  virtual void setParameter(int32_t index, float value) = 0;
  virtual int32_t getChunk(bool isProgram, void** data) = 0;
  virtual void setChunk(bool isProgram, int32_t size, void* data) = 0;

  // After each applied program record: re-read the current program's name from the plug-in,
  // rebuild what lists the programs, repaint the program bar.
  virtual void programRecordApplied() {}
  // After a bank chunk: re-read every program's name.
  virtual void refreshProgramNames() {}
  // After a whole bank, before the host returns to the program that was current.
  virtual void rebuildProgramBanks() {}
};

PluginShape shapeOf(PresetTarget& target);

FileError loadProgramFile(ByteSource& source, PresetTarget& target);
FileError loadBankFile(ByteSource& source, PresetTarget& target);
// The bank's programs are visited one by one (parameter form); the current program is restored.
FileError saveProgramFile(ByteSink& sink, PresetTarget& target);
FileError saveBankFile(ByteSink& sink, PresetTarget& target);

// The records the save operations write, for callers that want the bytes.
ProgramRecord currentProgramRecord(PresetTarget& target);
BankRecord bankRecord(PresetTarget& target);

// Applies records read against shapeOf(target).
void applyProgram(ProgramRecord& record, PresetTarget& target);
void applyBank(BankRecord& record, PresetTarget& target);

}  // namespace fx
