/*
 * Flattens a record into its stream bytes, word by word with the low byte first. stateSizeMax
 * gives the length up front; it serves both as the reserve and as the leading totalSize, so the
 * size formulas and the writes in encodeState must change together.
 */
#include "state_writer.h"

#include <cstring>

namespace {

void putWord(std::vector<uint8_t>& out, uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(word >> shift));
}

void putFloat(std::vector<uint8_t>& out, float value) {
  uint32_t word = 0;
  std::memcpy(&word, &value, sizeof word);
  putWord(out, word);
}

}  // namespace

// 24 is six words: totalSize, isChunk, chunkSize, currentProgram and two reserved.
uint64_t stateSizeMaxForChunk(uint64_t chunkSize) { return chunkSize + 24; }

uint64_t stateSizeMaxForPrograms(uint64_t numPrograms, uint64_t numParams) {
  // 16 is the 64-byte name counted in words, 28 the seven fixed words: 2 programs of 3 values take
  // 4 * 2 * 19 + 28 = 180 bytes.
  return 4 * numPrograms * (numParams + 16) + 28;
}

uint64_t stateSizeMax(const SavedState& state) {
  return state.isChunk ? stateSizeMaxForChunk(state.chunk.size())
                       : stateSizeMaxForPrograms(state.programs.size(), state.numParams);
}

std::vector<uint8_t> encodeState(const SavedState& state) {
  std::vector<uint8_t> out;
  uint64_t size = stateSizeMax(state);
  out.reserve(static_cast<size_t>(size));
  putWord(out, static_cast<uint32_t>(size));
  putWord(out, state.isChunk ? 1 : 0);
  if (state.isChunk) {
    putWord(out, static_cast<uint32_t>(state.chunk.size()));
    out.insert(out.end(), state.chunk.begin(), state.chunk.end());
  } else {
    putWord(out, static_cast<uint32_t>(state.programs.size()));
    putWord(out, state.numParams);
    for (const SavedProgram& program : state.programs) {
      out.insert(out.end(), program.name, program.name + kProgramNameBytes);
      for (uint32_t i = 0; i < state.numParams; ++i) {
        putFloat(out, i < program.values.size() ? program.values[i] : 0.0f);
      }
    }
  }
  putWord(out, state.currentProgram);
  putWord(out, 0);
  putWord(out, 0);
  return out;
}
