/*
 * Parses a saved state into a local record and hands it over only once the last field has arrived.
 * Reader wraps the source and, when the source can tell its length, counts down the bytes left;
 * readChunk and readPrograms hold the stream's counts against that figure before they allocate or
 * loop. Without a known length they rely on short reads, which end the parse. Fields must be taken
 * in stream order, since nothing seeks back.
 */
#include "state_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Pieces in which a chunk is read from a stream that cannot tell its length.
constexpr size_t kChunkPiece = 64 * 1024;
// currentProgram and the two reserved words.
constexpr uint64_t kTrailerBytes = 12;

class Reader {
public:
  explicit Reader(ByteSource& from) : source(from), left(from.remaining()) {}

  bool bytes(void* dst, size_t n) {
    size_t got = source.read(dst, n);
    // Subtracting at most what is left keeps the count from wrapping below zero if the source
    // delivers more than it announced.
    if (left) *left -= std::min<uint64_t>(*left, got);
    return got == n;
  }

  bool word(uint32_t& value) {
    uint8_t b[4];
    if (!bytes(b, sizeof b)) return false;
    value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
            static_cast<uint32_t>(b[3]) << 24;
    return true;
  }

  // Floats into values (kept) or nowhere (dropped), through a small buffer.
  bool floats(uint64_t count, std::vector<float>* values) {
    // 1024 bytes hold 256 floats, so 600 are read as 256, 256 and 88; dropped values cost no
    // memory beyond this buffer.
    uint8_t piece[1024];
    while (count > 0) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(count, sizeof piece / 4));
      if (!bytes(piece, 4 * n)) return false;
      if (values) {
        for (size_t i = 0; i < n; ++i) {
          uint32_t w = static_cast<uint32_t>(piece[4 * i]) | static_cast<uint32_t>(piece[4 * i + 1]) << 8 |
                       static_cast<uint32_t>(piece[4 * i + 2]) << 16 | static_cast<uint32_t>(piece[4 * i + 3]) << 24;
          float f;
          std::memcpy(&f, &w, sizeof f);
          values->push_back(f);
        }
      }
      count -= n;
    }
    return true;
  }

  // False when the stream says it holds fewer than n more bytes.
  bool mayHold(uint64_t n) const { return !left || *left >= n; }
  bool knowsSize() const { return left.has_value(); }
  uint64_t bytesLeft() const { return left.value_or(UINT64_MAX); }

private:
  ByteSource& source;
  std::optional<uint64_t> left;
};

StateError readChunk(Reader& in, SavedState& state) {
  uint32_t size = 0;
  if (!in.word(size)) return StateError::truncated;
  if (size > INT32_MAX) return StateError::chunkTooLarge;
  // kTrailerBytes is 64-bit, so the sum cannot wrap, and a size the stream is known not to hold is
  // refused before resize asks for memory.
  if (!in.mayHold(size + kTrailerBytes)) return StateError::truncated;
  if (in.knowsSize()) {
    state.chunk.resize(size);
    if (!in.bytes(state.chunk.data(), size)) return StateError::truncated;
    return StateError::none;
  }
  // The chunk is extended by at most 64 KB ahead of the bytes that arrived, so a claim of 1 GB
  // with 100 bytes behind it ends at the first piece.
  while (state.chunk.size() < size) {
    size_t start = state.chunk.size();
    size_t n = std::min<size_t>(kChunkPiece, size - start);
    state.chunk.resize(start + n);
    if (!in.bytes(state.chunk.data() + start, n)) return StateError::truncated;
  }
  return StateError::none;
}

StateError readPrograms(Reader& in, PluginCounts counts, SavedState& state) {
  uint32_t numPrograms = 0;
  uint32_t numParams = 0;
  if (!in.word(numPrograms) || !in.word(numParams)) return StateError::truncated;
  // Up to 2^32 programs of up to 2^34 + 64 bytes each: compared by division, as the product
  // can overflow 64 bits.
  uint64_t perProgram = kProgramNameBytes + 4 * static_cast<uint64_t>(numParams);
  if (!in.mayHold(kTrailerBytes)) return StateError::truncated;
  // The mayHold check above keeps this subtraction from wrapping. Two programs of 3 values need 76
  // bytes each: with 163 bytes left, (163 - 12) / 2 is 75 and the state is refused; with 164 it is
  // 76 and passes.
  if (in.knowsSize() && numPrograms > 0 && perProgram > (in.bytesLeft() - kTrailerBytes) / numPrograms) {
    return StateError::truncated;
  }
  state.numParams = std::min(numParams, counts.params);
  for (uint32_t p = 0; p < numPrograms; ++p) {
    char name[kProgramNameBytes];
    if (!in.bytes(name, sizeof name)) return StateError::truncated;
    if (p < counts.programs) {
      SavedProgram program;
      // At most 63 characters go into the zeroed name, so its last byte stays NUL even if the
      // stream's name fills all 64.
      size_t length = strnlen(name, kProgramNameBytes - 1);
      std::memcpy(program.name, name, length);
      if (!in.floats(state.numParams, &program.values)) return StateError::truncated;
      // Values the plug-in has no parameter for must still be consumed, or the next program's name
      // would be read from them.
      if (!in.floats(numParams - state.numParams, nullptr)) return StateError::truncated;
      state.programs.push_back(std::move(program));
    } else if (!in.floats(numParams, nullptr)) {
      return StateError::truncated;
    }
  }
  return StateError::none;
}

}  // namespace

const char* stateErrorText(StateError error) {
  switch (error) {
    case StateError::none: return "no error";
    case StateError::truncated: return "the saved state ends before its last field";
    case StateError::chunkTooLarge: return "the saved state's chunk is too large";
    case StateError::outOfMemory: return "not enough memory for the saved state";
  }
  return "unknown error";
}

StateError readState(ByteSource& source, PluginCounts counts, SavedState& state) {
  try {
    Reader in(source);
    SavedState read;
    uint32_t totalSize = 0;
    uint32_t isChunk = 0;
    if (!in.word(totalSize) || !in.word(isChunk)) return StateError::truncated;
    read.isChunk = isChunk != 0;
    StateError error = read.isChunk ? readChunk(in, read) : readPrograms(in, counts, read);
    if (error != StateError::none) return error;
    uint32_t reserved[2];
    if (!in.word(read.currentProgram) || !in.word(reserved[0]) || !in.word(reserved[1])) return StateError::truncated;
    state = std::move(read);
    return StateError::none;
  } catch (const std::bad_alloc&) {
    return StateError::outOfMemory;
  }
}
