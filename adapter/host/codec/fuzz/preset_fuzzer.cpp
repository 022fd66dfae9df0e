// Any bytes as a preset and as a bank, for a plug-in with and without chunks: reading must stay
// within the input, and a record that reads back must encode and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fx_record.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void readAsBoth(const uint8_t* data, std::size_t size, const fx::PluginShape& shape) {
  fx::MemorySource programSource(data, size);
  fx::ProgramRecord program;
  if (fx::readProgram(programSource, shape, program) == fx::FileError::none) {
    check(program.parameters.size() <= static_cast<std::size_t>(shape.numParams));
    check(program.chunk.size() <= size);
    if (!program.chunkForm) program.parameterCount = static_cast<int32_t>(program.parameters.size());
    const auto bytes = fx::encodeProgram(program);
    fx::MemorySource again(bytes.data(), bytes.size());
    fx::ProgramRecord reread;
    check(fx::readProgram(again, shape, reread) == fx::FileError::none && fx::encodeProgram(reread) == bytes);
  }
  fx::MemorySource bankSource(data, size);
  fx::BankRecord bank;
  if (fx::readBank(bankSource, shape, bank) == fx::FileError::none) {
    check(bank.chunk.size() <= size && bank.programs.size() <= size / fx::kProgramHeaderSize);
    const auto bytes = fx::encodeBank(bank);
    fx::MemorySource again(bytes.data(), bytes.size());
    fx::BankRecord reread;
    check(fx::readBank(again, shape, reread) == fx::FileError::none && fx::encodeBank(reread) == bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  constexpr int32_t kOvld = fx::fourCharCode('O', 'V', 'L', 'D');
  readAsBoth(data, size, {kOvld, false, 37});
  readAsBoth(data, size, {kOvld, true, 37});
  readAsBoth(data, size, {kOvld, false, 2});
  return 0;
}
