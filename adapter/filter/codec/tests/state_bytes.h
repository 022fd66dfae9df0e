// Little-endian field access into saved-state bytes, for tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// Reads and writes 32-bit fields byte by byte at any alignment: 1C 35 00 00 reads as 13596. The
// range is not checked, so four bytes must exist from offset on.
inline uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

inline void setWordAt(std::vector<uint8_t>& bytes, size_t offset, uint32_t word) {
  for (int k = 0; k < 4; ++k) bytes[offset + static_cast<size_t>(k)] = static_cast<uint8_t>(word >> (8 * k));
}

inline float floatAt(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t word = wordAt(bytes, offset);
  float value;
  // Copies the bit pattern; a cast would convert the number instead.
  std::memcpy(&value, &word, sizeof value);
  return value;
}
