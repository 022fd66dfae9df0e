/*
 * Pins down which number a typed text yields and where reading stops. A table pairs texts with
 * results, and a second test feeds in digit runs far longer than a double can hold exactly.
 */
#include "parse_number.h"

#include <gtest/gtest.h>

#include <string>

namespace lindrel::editor {
namespace {

struct ParseCase {
  const char* text;
  double expected;
};

TEST(ParseNumber, ReadsTheTypedTexts) {
  // Digits after a k count as hundreds, tens and units: 1k2 is 1000 + 200, 1k05 is 1000 + 50, and
  // 1k2345 uses three of them for 1234. A leading space or plus gives 0.
  const ParseCase cases[] = {
      {"440", 440.0},       {"1k2", 1200.0},     {"1k", 1000.0},       {"1k05", 1050.0},
      {"1k2345", 1234.0},   {"2.5k", 2500.0},     {"12,5", 12.5},       {"12.5", 12.5},
      {"12.", 12.0},        {"-0.5", -0.5},      {"0.71", 0.71},       {"-3.50dB", -3.5},
      {"1.05", 1.05},       {"1.005", 1.005},    {"100%", 100.0},      {"20kHz", 20000.0},
      {"-200", -200.0},     {"-", 0.0},          {"", 0.0},            {"abc", 0.0},
      {" 12", 0.0},         {"+12", 0.0},        {"-k5", -500.0},      {".25", 0.25},
      {"1.5.5", 1.5},       {"3k0.5", 3000.0},   {"0,000", 0.0},
      // The fields' own frequency texts: a "k" after the fraction counts thousands.
      {"4.00kHz", 4000.0},  {"10.00kHz", 10000.0}, {"12.4kHz", 12400.0}, {"-1,5k", -1500.0},
      {"0.5kHz", 500.0},    {"2.5k2", 2500.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(parseNumber(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(ParseNumber, OverlongPartsStayFinite) {
  // Only a bound is checked, which a NaN or a wrapped negative would fail.
  EXPECT_GE(parseNumber(std::string(40, '9')), 1e15);
  EXPECT_NEAR(parseNumber("1." + std::string(40, '3')), 1.0 + 1.0 / 3.0, 1e-15);
  EXPECT_LE(parseNumber("-" + std::string(40, '9') + "k9"), -1e15);
}

}  // namespace
}  // namespace lindrel::editor
