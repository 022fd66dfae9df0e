// The VST program record (".fxp") and bank record (".fxb"): big-endian 32-bit integers and
// floats, in parameter form or in chunk form. Reading takes a whole record from a byte source
// and checks it before the caller applies anything; nothing is sized by a count in the file,
// and no chunk larger than the bytes left is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "byte_stream.h"

namespace fx {

enum class FileError {
  none,
  notAPreset,        // no "CcnK" at the start of a program record
  notAPresetFormat,  // neither "FxCk" nor "FPCh"
  notABank,          // no "CcnK" at the start of a bank record
  otherPlugin,       // the plug-in ID is not the loaded plug-in's
  endsEarly,         // the file ends before a field or body is complete
  negativeCount,     // a count or chunk size below zero
  writeFailed,
};

// The text shown to the user for a refused or failed file; empty for FileError::none.
const char* errorMessage(FileError error);

constexpr std::size_t kProgramNameSize = 28;
constexpr std::size_t kProgramHeaderSize = 56;
constexpr std::size_t kBankHeaderSize = 156;
constexpr std::size_t kBankReservedSize = 128;

constexpr int32_t fourCharCode(char a, char b, char c, char d) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) | static_cast<uint8_t>(d));
}
constexpr int32_t kChunkMagic = fourCharCode('C', 'c', 'n', 'K');
constexpr int32_t kProgramMagic = fourCharCode('F', 'x', 'C', 'k');
constexpr int32_t kProgramChunkMagic = fourCharCode('F', 'P', 'C', 'h');
constexpr int32_t kBankMagic = fourCharCode('F', 'x', 'B', 'k');

// What a file is read against: the body form follows the plug-in's program-chunks flag, not
// the file's format magic.
struct PluginShape {
  int32_t uniqueId = 0;
  bool programChunks = false;
  int32_t numParams = 0;
};

struct ProgramRecord {
  int32_t pluginId = 0;
  int32_t parameterCount = 0;  // the count field; in parameter form it is parameters.size() when written
  char name[kProgramNameSize + 1] = {};  // always terminated in memory
  bool chunkForm = false;
  std::vector<float> parameters;  // read: the first min(count, numParams) values, the rest skipped
  std::vector<uint8_t> chunk;
};

struct BankRecord {
  int32_t pluginId = 0;
  int32_t programCount = 0;  // the count field; in parameter form it is programs.size() when written
  bool chunkForm = false;
  std::vector<uint8_t> chunk;
  std::vector<ProgramRecord> programs;  // parameter form, each in parameter form
};

// Reads one record from the source's position. On an error the record is unspecified and the
// source has been read up to the failing field.
FileError readProgram(ByteSource& source, const PluginShape& plugin, ProgramRecord& record);
// A parameter-form bank stops at its first failing program record and gives that record's
// error; it never reads past the end of the source.
FileError readBank(ByteSource& source, const PluginShape& plugin, BankRecord& record);

std::vector<uint8_t> encodeProgram(const ProgramRecord& record);
std::vector<uint8_t> encodeBank(const BankRecord& record);

}  // namespace fx
