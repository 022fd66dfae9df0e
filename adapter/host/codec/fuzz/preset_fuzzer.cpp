// Any bytes as a preset and as a bank, for a plug-in with and without chunks: reading stays
// within the input, a refused file reaches the plug-in not at all, and a record that reads
// back encodes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fx_record.h"
#include "preset_transfer.h"

namespace {

// Aborts in release builds too, where assert would vanish; the fuzzer reports the abort as a
// crash.
void check(bool condition) {
  if (!condition) std::abort();
}

// Counts every call that would change the plug-in.
class CountingTarget : public fx::PresetTarget {
public:
  explicit CountingTarget(const fx::PluginShape& s) : shape(s) {}
  int32_t uniqueId() override { return shape.uniqueId; }
  bool programChunks() override { return shape.programChunks; }
  int32_t getNumParams() override { return shape.numParams; }
  int32_t getNumPrograms() override { return 64; }
  int32_t getProgram() override { return 0; }
  void setProgram(int32_t) override { ++changes; }
  void currentProgramName(char* name) override { name[0] = '\0'; }
  void setProgramName(int32_t, char* name) override {
    // A record name is 28 bytes plus a terminator, so index 28 must be zero even when the file
    // fills the whole name field.
    check(name[fx::kProgramNameSize] == '\0');
    ++changes;
  }
  float getParameter(int32_t) override { return 0.0f; }
  void setParameter(int32_t index, float) override {
    check(index >= 0 && index < shape.numParams);
    ++changes;
  }
  int32_t getChunk(bool, void**) override { return 0; }
  void setChunk(bool, int32_t size, void* data) override {
    // Holds for an empty chunk as well, since the transfer code then passes the address of a
    // static byte.
    check(size >= 0 && data != nullptr);
    ++changes;
  }
  void programRecordApplied() override { ++changes; }
  void refreshProgramNames() override { ++changes; }
  void rebuildProgramBanks() override { ++changes; }

  fx::PluginShape shape;
  long changes = 0;
};

// Parses the same bytes as a program and as a bank, round-trips whatever is accepted, then runs
// both full loads against a fresh counting target.
void readAsBoth(const uint8_t* data, std::size_t size, const fx::PluginShape& shape) {
  fx::MemorySource programSource(data, size);
  fx::ProgramRecord program;
  if (fx::readProgram(programSource, shape, program) == fx::FileError::none) {
    check(program.parameters.size() <= static_cast<std::size_t>(shape.numParams));
    check(program.chunk.size() <= size);
    // A file may count more parameters than are kept: 40 against a shape of 37 leaves 37, and the
    // field is set to match.
    if (!program.chunkForm) program.parameterCount = static_cast<int32_t>(program.parameters.size());
    const auto bytes = fx::encodeProgram(program);
    fx::MemorySource again(bytes.data(), bytes.size());
    fx::ProgramRecord reread;
    // Encoded bytes are compared instead of records because a NaN parameter would compare unequal
    // to itself.
    check(fx::readProgram(again, shape, reread) == fx::FileError::none && fx::encodeProgram(reread) == bytes);
  }
  fx::MemorySource bankSource(data, size);
  fx::BankRecord bank;
  if (fx::readBank(bankSource, shape, bank) == fx::FileError::none) {
    // In parameter form each program consumes at least its 56-byte header, so 200 input bytes can
    // give no more than 3 programs.
    check(bank.chunk.size() <= size && bank.programs.size() <= size / fx::kProgramHeaderSize);
    const auto bytes = fx::encodeBank(bank);
    fx::MemorySource again(bytes.data(), bytes.size());
    fx::BankRecord reread;
    check(fx::readBank(again, shape, reread) == fx::FileError::none && fx::encodeBank(reread) == bytes);
  }

  for (const bool asBank : {false, true}) {
    CountingTarget target(shape);
    fx::MemorySource source(data, size);
    const fx::FileError error = asBank ? fx::loadBankFile(source, target) : fx::loadProgramFile(source, target);
    // Even a record without parameters or a bank without programs triggers a hook on success, so
    // zero changes can stand for a refusal alone.
    check(error == fx::FileError::none ? target.changes > 0 : target.changes == 0);
    check(*fx::errorMessage(error) != '\0' || error == fx::FileError::none);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  constexpr int32_t kOvld = fx::fourCharCode('O', 'V', 'L', 'D');
  readAsBoth(data, size, {kOvld, false, 37});
  readAsBoth(data, size, {kOvld, true, 37});
  // With two parameters, a file holding more exercises the path that skips the surplus values.
  readAsBoth(data, size, {kOvld, false, 2});
  return 0;
}
