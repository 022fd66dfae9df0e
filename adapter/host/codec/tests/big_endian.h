// An independent reader of big-endian fields for checking written records.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Assembles the value without the codec's own code, so a byte-order mistake there cannot cancel
// out here. at() throws when the record is too short.
inline uint32_t beU32(const std::vector<uint8_t>& bytes, std::size_t offset) {
  return (uint32_t{bytes.at(offset)} << 24) | (uint32_t{bytes.at(offset + 1)} << 16) |
         (uint32_t{bytes.at(offset + 2)} << 8) | uint32_t{bytes.at(offset + 3)};
}
inline int32_t beI32(const std::vector<uint8_t>& bytes, std::size_t offset) {
  return static_cast<int32_t>(beU32(bytes, offset));
}
inline float beFloat(const std::vector<uint8_t>& bytes, std::size_t offset) {
  const uint32_t bits = beU32(bytes, offset);
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
// Has no range check: offset + size must stay within the vector.
inline std::string ascii(const std::vector<uint8_t>& bytes, std::size_t offset, std::size_t size) {
  return {reinterpret_cast<const char*>(bytes.data() + offset), size};
}
// Overwrites four existing bytes, highest first with shifts 24, 16, 8 and 0; the vector does not
// grow.
inline void putBe(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(offset + static_cast<std::size_t>(i)) = static_cast<uint8_t>(value >> (24 - 8 * i));
}
