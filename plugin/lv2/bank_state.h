// The plug-in's saved state: the whole bank of 64 programs with their names, and the current
// program, as one block of bytes. Decoding checks everything before it gives anything back, so a
// state from another version or a damaged one is refused whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "program_bank.h"

namespace lindrel::lv2 {

struct BankState {
  ProgramBank programs;
  int currentProgram = 0;
};

// Version 1: "OVLDbank", version, program count, slot count, current program (each 32-bit little
// endian), every record's floats (their bits, little endian) and 32-byte name, then a CRC-32 of
// all that comes before it.
inline constexpr std::uint32_t kBankStateVersion = 1;
std::size_t encodedBankStateSize();

std::vector<std::uint8_t> encodeBankState(const ProgramBank& programs, int currentProgram);
// Nothing for a state of another version, size or plug-in, a failed checksum, a current program
// outside the bank, a value that is not a number or beyond what the engine stores, or a name
// without its terminator.
std::optional<BankState> decodeBankState(std::span<const std::uint8_t> bytes);

}  // namespace lindrel::lv2
