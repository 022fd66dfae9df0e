/*
 * Writes and parses the version as twelve UTF-16LE characters, two bytes each. The writer fills
 * only the low bytes, and the high ones stay zero from the memset.
 */
#include "persist_header.h"

#include <cstdio>
#include <cstring>

void writeVersionHeader(int32_t version, uint8_t (&header)[kVersionHeaderBytes]) {
  char text[kVersionHeaderBytes] = {};
  // Version 7 gives "00000000007 ", version -5 gives "-0000000005 ".
  std::snprintf(text, sizeof text, "%011d ", static_cast<int>(version));
  std::memset(header, 0, sizeof header);
  // A version wider than eleven digits is cut, as a fixed 12-character field must be.
  for (int i = 0; i < kVersionHeaderBytes / 2 && text[i] != '\0'; ++i) {
    header[2 * i] = static_cast<uint8_t>(text[i]);
  }
}

bool readVersionHeader(const uint8_t (&header)[kVersionHeaderBytes], int32_t& version) {
  int64_t value = 0;
  bool negative = false;
  int digits = 0;
  for (int i = 0; i < kVersionHeaderBytes / 2; ++i) {
    unsigned c = header[2 * i] | (static_cast<unsigned>(header[2 * i + 1]) << 8);
    if (c == '-' && i == 0) {
      negative = true;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      // Lets 2147483648 through for INT32_MIN, whose sign is applied later, and stops longer
      // numbers before value can overflow.
      if (value > 2147483648LL) return false;
      ++digits;
    } else if (c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (digits == 0) return false;
      if (negative) value = -value;
      if (value > INT32_MAX || value < INT32_MIN) return false;
      version = static_cast<int32_t>(value);
      return true;
    } else {
      return false;
    }
  }
  // Twelve characters without a terminator are refused.
  return false;
}
