/*
 * Turns a bank of programs and the current program number into one block of bytes of fixed size,
 * and back. The encoder writes the header, one record per program and last a CRC. The decoder
 * walks the same layout, so a change on one side has to be made on the other, with
 * kBankStateVersion raised so that older blocks are refused. Its checks run from size to header,
 * checksum and then each record.
 */
#include "bank_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/parameters.h"

namespace lindrel::lv2 {
namespace {

constexpr std::array<std::uint8_t, 8> kMagic{'O', 'V', 'L', 'D', 'b', 'a', 'n', 'k'};
constexpr std::size_t kHeaderSize = kMagic.size() + 4 * 4;
constexpr std::size_t kRecordSize = EqProgram::kSlotCount * 4 + EqProgram::kNameSize;

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t byte : bytes) {
    crc ^= byte;
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t get32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

}  // namespace

std::size_t encodedBankStateSize() { return kHeaderSize + ProgramBank::kProgramCount * kRecordSize + 4; }

std::vector<std::uint8_t> encodeBankState(const ProgramBank& programs, int currentProgram) {
  std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
  out.reserve(encodedBankStateSize());
  put32(out, kBankStateVersion);
  put32(out, ProgramBank::kProgramCount);
  put32(out, EqProgram::kSlotCount);
  put32(out, static_cast<std::uint32_t>(currentProgram));
  for (int p = 0; p < ProgramBank::kProgramCount; ++p) {
    for (float value : programs[p].values) {
      std::uint32_t bits;
      std::memcpy(&bits, &value, sizeof bits);
      put32(out, bits);
    }
    out.insert(out.end(), programs[p].name, programs[p].name + EqProgram::kNameSize);
  }
  // crc32 finishes before put32 appends its result, so the sum does not cover itself.
  put32(out, crc32(out));
  return out;
}

std::optional<BankState> decodeBankState(std::span<const std::uint8_t> bytes) {
  // The exact size keeps the fixed offsets read below inside the block and rules out trailing
  // bytes.
  if (bytes.size() != encodedBankStateSize()) return std::nullopt;
  if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) return std::nullopt;
  const std::uint8_t* at = bytes.data() + kMagic.size();
  if (get32(at) != kBankStateVersion || get32(at + 4) != ProgramBank::kProgramCount ||
      get32(at + 8) != EqProgram::kSlotCount)
    return std::nullopt;
  const std::uint32_t current = get32(at + 12);
  // The comparison is unsigned, so a negative program number, such as -1 stored as 0xFFFFFFFF, is
  // refused here too.
  if (current >= ProgramBank::kProgramCount) return std::nullopt;
  const std::size_t body = bytes.size() - 4;
  if (crc32(bytes.first(body)) != get32(bytes.data() + body)) return std::nullopt;

  BankState state;
  state.currentProgram = static_cast<int>(current);
  at = bytes.data() + kHeaderSize;
  for (int p = 0; p < ProgramBank::kProgramCount; ++p) {
    EqProgram& record = state.programs[p];
    for (float& value : record.values) {
      const std::uint32_t bits = get32(at);
      at += 4;
      std::memcpy(&value, &bits, sizeof value);
      if (!std::isfinite(value) || value < kLowestNormalised || value > kHighestNormalised) return std::nullopt;
    }
    // The name is copied whole, so a zero has to lie within its kNameSize bytes for it to end as a
    // string.
    if (std::memchr(at, 0, EqProgram::kNameSize) == nullptr) return std::nullopt;
    std::memcpy(record.name, at, EqProgram::kNameSize);
    at += EqProgram::kNameSize;
  }
  return state;
}

}  // namespace lindrel::lv2
