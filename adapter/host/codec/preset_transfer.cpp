/*
 * Moves records between files and a plug-in reached through PresetTarget. A load takes the
 * plug-in's shape, reads the whole record and calls the target's setters after that succeeds; a
 * save collects a record from the target, encodes it and writes it in one call. Program operations
 * work on the target's current program, so the bank operations select each program in turn and
 * finally select the one that was current at the start.
 */
#include "preset_transfer.h"

#include <cstring>

namespace fx {
namespace {

// An empty chunk still reaches the plug-in through a valid pointer.
void* chunkPointer(std::vector<uint8_t>& chunk) {
  // Static, so the pointer outlives this call.
  static uint8_t empty = 0;
  return chunk.empty() ? &empty : chunk.data();
}

// Copies the bytes at once, so the record does not depend on the target's pointer staying valid.
std::vector<uint8_t> chunkOf(PresetTarget& target, bool isProgram) {
  void* data = nullptr;
  const int32_t size = target.getChunk(isProgram, &data);
  // A plug-in that gives no chunk is saved with an empty one.
  if (size <= 0 || data == nullptr) return {};
  const auto* first = static_cast<const uint8_t*>(data);
  return {first, first + size};
}

FileError write(ByteSink& sink, const std::vector<uint8_t>& bytes) {
  return sink.write(bytes.data(), bytes.size()) ? FileError::none : FileError::writeFailed;
}

}  // namespace

PluginShape shapeOf(PresetTarget& target) {
  return {target.uniqueId(), target.programChunks(), target.getNumParams()};
}

void applyProgram(ProgramRecord& record, PresetTarget& target) {
  // The host may write into the name it is given; it gets a buffer of its own size.
  char name[64] = {};
  // Copies all 29 bytes, terminator included; the rest of the buffer is already zero.
  std::memcpy(name, record.name, sizeof record.name);
  // Names the current program, which is why a bank load selects the program before applying its
  // record.
  target.setProgramName(target.getProgram(), name);
  if (record.chunkForm) {
    target.setChunk(true, static_cast<int32_t>(record.chunk.size()), chunkPointer(record.chunk));
  } else {
    for (std::size_t i = 0; i < record.parameters.size(); ++i) {
      target.setParameter(static_cast<int32_t>(i), record.parameters[i]);
    }
  }
  target.programRecordApplied();
}

void applyBank(BankRecord& record, PresetTarget& target) {
  // Read before the loop below changes the selection.
  const int32_t current = target.getProgram();
  if (record.chunkForm) {
    target.setChunk(false, static_cast<int32_t>(record.chunk.size()), chunkPointer(record.chunk));
    target.refreshProgramNames();
  } else {
    // Records beyond the plug-in's programs land in the last program the host could select.
    for (std::size_t i = 0; i < record.programs.size(); ++i) {
      target.setProgram(static_cast<int32_t>(i));
      applyProgram(record.programs[i], target);
    }
  }
  target.rebuildProgramBanks();
  // Comes after the rebuild hook, which therefore still runs with the last selected program
  // current.
  target.setProgram(current);
}

FileError loadProgramFile(ByteSource& source, PresetTarget& target) {
  ProgramRecord record;
  const FileError error = readProgram(source, shapeOf(target), record);
  if (error == FileError::none) applyProgram(record, target);
  return error;
}

FileError loadBankFile(ByteSource& source, PresetTarget& target) {
  BankRecord record;
  const FileError error = readBank(source, shapeOf(target), record);
  if (error == FileError::none) applyBank(record, target);
  return error;
}

ProgramRecord currentProgramRecord(PresetTarget& target) {
  ProgramRecord record;
  record.pluginId = target.uniqueId();
  record.parameterCount = target.getNumParams();
  char name[64] = {};
  target.currentProgramName(name);
  // Terminates the name even if the host filled all 64 bytes.
  name[sizeof name - 1] = '\0';
  // Names longer than 28 characters are cut; the record's 29th byte stays zero from its
  // initializer.
  std::memcpy(record.name, name, kProgramNameSize);
  record.chunkForm = target.programChunks();
  if (record.chunkForm) {
    record.chunk = chunkOf(target, true);
  } else {
    for (int32_t i = 0; i < record.parameterCount; ++i) record.parameters.push_back(target.getParameter(i));
  }
  return record;
}

BankRecord bankRecord(PresetTarget& target) {
  BankRecord record;
  record.pluginId = target.uniqueId();
  record.programCount = target.getNumPrograms();
  record.chunkForm = target.programChunks();
  // Saving has to select programs to read them, so the selection is remembered here and set again
  // below.
  const int32_t current = target.getProgram();
  if (record.chunkForm) {
    record.chunk = chunkOf(target, false);
  } else {
    for (int32_t i = 0; i < record.programCount; ++i) {
      target.setProgram(i);
      // Reads the name and values of the program just selected; without the selection above, each
      // record would describe the same program.
      record.programs.push_back(currentProgramRecord(target));
      record.programs.back().chunkForm = false;
    }
  }
  target.setProgram(current);
  return record;
}

FileError saveProgramFile(ByteSink& sink, PresetTarget& target) {
  return write(sink, encodeProgram(currentProgramRecord(target)));
}

FileError saveBankFile(ByteSink& sink, PresetTarget& target) { return write(sink, encodeBank(bankRecord(target))); }

}  // namespace fx
