// Feeds arbitrary bytes to the saved-state reader as a filter's Load would: a 24-byte version
// header, then the state. The plug-in's counts are the equaliser's, or small ones so that
// dropping programs and values is reached too. A state that reads must survive writing and
// reading again unchanged.
#include <cstdlib>
#include <cstring>

#include "byte_source.h"
#include "persist_header.h"
#include "state_reader.h"
#include "state_writer.h"

namespace {

bool sameState(const SavedState& a, const SavedState& b) {
  if (a.isChunk != b.isChunk || a.currentProgram != b.currentProgram || a.chunk != b.chunk) return false;
  if (a.programs.size() != b.programs.size()) return false;
  for (size_t p = 0; p < a.programs.size(); ++p) {
    if (std::memcmp(a.programs[p].name, b.programs[p].name, kProgramNameBytes) != 0) return false;
    const std::vector<float>& x = a.programs[p].values;
    const std::vector<float>& y = b.programs[p].values;
    // Bit for bit, so that NaNs compare too.
    if (x.size() != y.size() || (!x.empty() && std::memcmp(x.data(), y.data(), 4 * x.size()) != 0)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kVersionHeaderBytes) return 0;
  uint8_t header[kVersionHeaderBytes];
  std::memcpy(header, data, sizeof header);
  int32_t version = 0;
  readVersionHeader(header, version);

  // The header's last byte picks the plug-in and the kind of stream; the equaliser writes 0 there.
  uint8_t mode = data[kVersionHeaderBytes - 1];
  PluginCounts counts = (mode & 1) ? PluginCounts{2, 3} : PluginCounts{64, 37};
  bool knowsSize = (mode & 2) == 0;

  const uint8_t* body = data + kVersionHeaderBytes;
  size_t bodySize = size - kVersionHeaderBytes;
  MemorySource source(body, bodySize, knowsSize);
  SavedState state;
  if (readState(source, counts, state) != StateError::none) return 0;
  if (source.consumed() > bodySize) std::abort();
  if (state.programs.size() > counts.programs) std::abort();
  for (const SavedProgram& program : state.programs) {
    if (program.values.size() > counts.params || program.name[kProgramNameBytes - 1] != '\0') std::abort();
  }

  std::vector<uint8_t> again = encodeState(state);
  if (again.size() != stateSizeMax(state)) std::abort();
  MemorySource second(again.data(), again.size(), knowsSize);
  SavedState reread;
  if (readState(second, counts, reread) != StateError::none || !sameState(state, reread)) std::abort();
  if (second.consumed() != again.size()) std::abort();
  return 0;
}
