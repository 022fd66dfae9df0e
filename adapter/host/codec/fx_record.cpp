/*
 * Converts program and bank records between big-endian bytes and memory. Reading goes field by
 * field through a Reader over the caller's source and returns at the first failure; the plug-in's
 * shape decides whether the body is one chunk or a list of floats. A parameter-form bank is a
 * header followed by whole program records, so bank reading and writing reuse the program
 * routines. Writing puts a zero in the size field, appends the body and then patches the size in
 * place.
 */
#include "fx_record.h"

#include <cstring>

namespace fx {
namespace {

// Both versions are written into each header, while reading steps over those fields without
// comparing them.
constexpr int32_t kRecordVersion = 1;
constexpr int32_t kPluginVersion = 1;

class Reader {
public:
  explicit Reader(ByteSource& s) : source(s) {}

  bool int32(int32_t& value) {
    uint8_t b[4];
    if (!source.read(b, 4)) return false;
    // Bytes are widened to unsigned before shifting, because a first byte of 0x80 or more would
    // overflow a signed int. The bytes 00 00 01 2C give 300.
    value = static_cast<int32_t>((static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
                                 (static_cast<uint32_t>(b[2]) << 8) | b[3]);
    return true;
  }
  bool float32(float& value) {
    int32_t bits = 0;
    if (!int32(bits)) return false;
    // Copies the bit pattern without converting the number: 3F 80 00 00 becomes 1.0f, not
    // 1065353216.0f.
    std::memcpy(&value, &bits, sizeof value);
    return true;
  }
  bool bytes(void* data, std::size_t size) { return source.read(data, size); }
  bool skip(std::size_t size) { return source.skip(size); }
  std::size_t remaining() const { return source.remaining(); }

private:
  ByteSource& source;
};

// Grows a byte vector, so the writing calls have no failure result. The vector is public because
// the record size is patched into it after the body is known.
class Writer {
public:
  void int32(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v)};
    out.insert(out.end(), b, b + 4);
  }
  void float32(float value) {
    int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    int32(bits);
  }
  void bytes(const void* data, std::size_t size) {
    const auto* first = static_cast<const uint8_t*>(data);
    out.insert(out.end(), first, first + size);
  }
  void zeros(std::size_t size) { out.insert(out.end(), size, 0); }

  std::vector<uint8_t> out;
};

// A chunk of a size read from the file, allocated only once the file is known to hold it.
FileError readChunk(Reader& in, std::vector<uint8_t>& chunk) {
  int32_t size = 0;
  if (!in.int32(size)) return FileError::endsEarly;
  // The sign is tested before the cast: -1 would become a huge unsigned size and be reported as a
  // file that ends early.
  if (size < 0) return FileError::negativeCount;
  if (static_cast<std::size_t>(size) > in.remaining()) return FileError::endsEarly;
  chunk.resize(static_cast<std::size_t>(size));
  return in.bytes(chunk.data(), chunk.size()) ? FileError::none : FileError::endsEarly;
}

// The size field leaves out the magic and itself, 8 bytes together. A program with two parameters
// takes 56 + 8 = 64 bytes and stores 56. The record must be at least 8 bytes long.
int32_t byteSizeField(std::size_t recordSize) { return static_cast<int32_t>(static_cast<uint32_t>(recordSize - 8)); }

// Stops at 28 characters, so a name that fills the field needs no terminator.
std::size_t nameLength(const char* name) {
  std::size_t length = 0;
  while (length < kProgramNameSize && name[length] != '\0') ++length;
  return length;
}

// Appends one program record to whatever the writer already holds. The form comes from the
// argument, not from record.chunkForm, which lets a bank force parameter form on its programs.
void writeProgram(Writer& out, const ProgramRecord& record, bool chunkForm) {
  // Inside a bank the record does not begin at offset 0, so both its length and the place to patch
  // are taken from here.
  const std::size_t start = out.out.size();
  out.int32(kChunkMagic);
  out.int32(0);  // byte size, filled in below
  out.int32(chunkForm ? kProgramChunkMagic : kProgramMagic);
  out.int32(kRecordVersion);
  out.int32(record.pluginId);
  out.int32(kPluginVersion);
  // In parameter form the count comes from the vector, so it matches the floats that follow
  // whatever the record's count field says.
  out.int32(chunkForm ? record.parameterCount : static_cast<int32_t>(record.parameters.size()));
  // Starting from zeros pads the field and keeps bytes that lie after the name's terminator out of
  // the file.
  char name[kProgramNameSize] = {};
  std::memcpy(name, record.name, nameLength(record.name));
  out.bytes(name, sizeof name);
  if (chunkForm) {
    out.int32(static_cast<int32_t>(record.chunk.size()));
    out.bytes(record.chunk.data(), record.chunk.size());
  } else {
    for (const float value : record.parameters) out.float32(value);
  }
  Writer size;
  size.int32(byteSizeField(out.out.size() - start));
  std::memcpy(out.out.data() + start + 4, size.out.data(), 4);
}

}  // namespace

const char* errorMessage(FileError error) {
  switch (error) {
    case FileError::none: return "";
    case FileError::notAPreset: return "The effect file you tried to load is not a valid VST Preset file (#1).";
    case FileError::notAPresetFormat: return "The effect file you tried to load is not a valid VST Preset file (#2).";
    case FileError::notABank: return "The effect file you tried to load is not a valid VST Bank file.";
    case FileError::otherPlugin: return "The effect file you tried to load is not for this plug-in.";
    case FileError::endsEarly: return "The effect file you tried to load is damaged: it ends before its data is complete.";
    case FileError::negativeCount: return "The effect file you tried to load is damaged: it gives a negative count or size.";
    case FileError::writeFailed: return "The effect file could not be written completely.";
  }
  // Reached by a value outside the enumeration; the switch has no default, so compilers can warn
  // when a new error lacks its text.
  return "";
}

// Takes seven integers and a 28-byte name, 56 bytes in all, then the body. The plug-in ID is
// checked before the name and body are read, so a file for another plug-in is reported as such
// even when it is cut short later.
FileError readProgram(ByteSource& source, const PluginShape& plugin, ProgramRecord& record) {
  Reader in(source);
  int32_t value = 0;
  if (!in.int32(value)) return FileError::endsEarly;
  if (value != kChunkMagic) return FileError::notAPreset;
  if (!in.int32(value)) return FileError::endsEarly;  // byte size, not used
  if (!in.int32(value)) return FileError::endsEarly;
  if (value != kProgramMagic && value != kProgramChunkMagic) return FileError::notAPresetFormat;
  if (!in.int32(value)) return FileError::endsEarly;  // version, not used
  if (!in.int32(record.pluginId)) return FileError::endsEarly;
  if (record.pluginId != plugin.uniqueId) return FileError::otherPlugin;
  if (!in.int32(value)) return FileError::endsEarly;  // plug-in version, not used
  if (!in.int32(record.parameterCount)) return FileError::endsEarly;
  // Clears 29 bytes and reads 28, which leaves the last one as the terminator.
  std::memset(record.name, 0, sizeof record.name);
  if (!in.bytes(record.name, kProgramNameSize)) return FileError::endsEarly;

  record.chunkForm = plugin.programChunks;
  // A record used for an earlier read must not carry over its old body.
  record.parameters.clear();
  record.chunk.clear();
  if (record.chunkForm) return readChunk(in, record.chunk);

  if (record.parameterCount < 0) return FileError::negativeCount;
  const auto count = static_cast<std::size_t>(record.parameterCount);
  // Dividing the bytes left avoids the overflow that multiplying the count could cause. With 10
  // bytes left, 2 floats fit and a count of 3 is refused.
  if (count > in.remaining() / 4) return FileError::endsEarly;
  // A negative parameter count from the plug-in is taken as zero, so no value is kept.
  const std::size_t own = plugin.numParams > 0 ? static_cast<std::size_t>(plugin.numParams) : 0;
  const std::size_t kept = count < own ? count : own;
  record.parameters.resize(kept);
  for (float& parameter : record.parameters) {
    if (!in.float32(parameter)) return FileError::endsEarly;
  }
  // Moves past the surplus so that the next record of a bank starts in the right place: 40 values
  // with 37 kept skip 12 bytes.
  return in.skip((count - kept) * 4) ? FileError::none : FileError::endsEarly;
}

// Reads a 156-byte header, 28 bytes of integers and 128 reserved, then either one chunk or the
// counted program records. Bytes after the last counted record are left unread.
FileError readBank(ByteSource& source, const PluginShape& plugin, BankRecord& record) {
  Reader in(source);
  int32_t value = 0;
  if (!in.int32(value)) return FileError::endsEarly;
  if (value != kChunkMagic) return FileError::notABank;
  // Byte size, format magic and version are not examined.
  for (int i = 0; i < 3; ++i) {
    if (!in.int32(value)) return FileError::endsEarly;
  }
  if (!in.int32(record.pluginId)) return FileError::endsEarly;
  if (record.pluginId != plugin.uniqueId) return FileError::otherPlugin;
  if (!in.int32(value)) return FileError::endsEarly;  // plug-in version, not used
  if (!in.int32(record.programCount)) return FileError::endsEarly;
  if (!in.skip(kBankReservedSize)) return FileError::endsEarly;

  record.chunkForm = plugin.programChunks;
  record.chunk.clear();
  record.programs.clear();
  if (record.chunkForm) return readChunk(in, record.chunk);
  // Tested after the chunk branch, since a chunk-form bank does not use the count to read its
  // body.
  if (record.programCount < 0) return FileError::negativeCount;

  // Records are kept one by one as they are read, so memory follows the file, not the count.
  for (int32_t i = 0; i < record.programCount; ++i) {
    ProgramRecord program;
    // Each program repeats the full header checks, plug-in ID included, and is read in parameter
    // form because the same shape is passed on.
    const FileError error = readProgram(source, plugin, program);
    if (error != FileError::none) return error;
    record.programs.push_back(std::move(program));
  }
  return FileError::none;
}

std::vector<uint8_t> encodeProgram(const ProgramRecord& record) {
  Writer out;
  writeProgram(out, record, record.chunkForm);
  // The vector is a member of a local, so without the move it would be copied.
  return std::move(out.out);
}

std::vector<uint8_t> encodeBank(const BankRecord& record) {
  Writer out;
  out.int32(kChunkMagic);
  out.int32(0);  // byte size, filled in below
  out.int32(kBankMagic);
  out.int32(kRecordVersion);
  out.int32(record.pluginId);
  out.int32(kPluginVersion);
  out.int32(record.chunkForm ? record.programCount : static_cast<int32_t>(record.programs.size()));
  out.zeros(kBankReservedSize);
  if (record.chunkForm) {
    out.int32(static_cast<int32_t>(record.chunk.size()));
    out.bytes(record.chunk.data(), record.chunk.size());
  } else {
    for (const ProgramRecord& program : record.programs) writeProgram(out, program, false);
  }
  Writer size;
  // The bank starts at offset 0, so the whole vector is its record; one without programs stores
  // 156 - 8 = 148.
  size.int32(byteSizeField(out.out.size()));
  std::memcpy(out.out.data() + 4, size.out.data(), 4);
  return std::move(out.out);
}

}  // namespace fx
