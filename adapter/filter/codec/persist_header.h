// The 24-byte version header in front of every saved filter state: the software version as
// "%011d " in UTF-16LE (eleven digits and a space for version 0).
#pragma once

#include <cstdint>

constexpr int kVersionHeaderBytes = 24;

void writeVersionHeader(int32_t version, uint8_t (&header)[kVersionHeaderBytes]);

// The number the header holds: digits with an optional leading '-', ended by NUL, space, tab,
// CR or LF. False for anything else, including a number outside the int32 range.
bool readVersionHeader(const uint8_t (&header)[kVersionHeaderBytes], int32_t& version);
