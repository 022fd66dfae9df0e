// The saved state's bytes after the version header, all integers unsigned 32-bit and floats
// IEEE 32-bit, little-endian:
//   totalSize, isChunk,
//   chunk form:   chunkSize, chunk bytes
//   program form: numPrograms, numParams, per program a 64-byte name then numParams floats
//   currentProgram, two reserved words (0)
#pragma once

#include <cstdint>
#include <vector>

#include "saved_state.h"

// Bytes after the version header; totalSize holds this value.
uint64_t stateSizeMaxForChunk(uint64_t chunkSize);
uint64_t stateSizeMaxForPrograms(uint64_t numPrograms, uint64_t numParams);
uint64_t stateSizeMax(const SavedState& state);

// Every program gets exactly numParams values; missing ones are written as 0.
std::vector<uint8_t> encodeState(const SavedState& state);
