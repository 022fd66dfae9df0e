/*
 * Checks the table that links each editable text field to an effect parameter, and the path from
 * typed text to a normalised value between 0 and 1. Typed text is parsed, limited to the field's
 * range and put through the inverse of the parameter's rule. The last tests compare those inverses
 * with the engine's own forward rules and check the colours of the Range text.
 */
#include "value_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/parameters.h"

namespace lindrel::editor {
namespace {

const ValueField& field(int tag) {
  const ValueField* f = findValueField(tag);
  EXPECT_NE(f, nullptr) << tag;
  return *f;
}

TEST(ValueFields, TagsMapToTheirParameters) {
  EXPECT_EQ(findValueField(46), nullptr);
  EXPECT_EQ(findValueField(68), nullptr);
  const int parameters[] = {5, 7, 9, 10, 13, 14, 15, 17, 18, 19, 21, 22, 23, 25, 26, 27, 29, 30, 31, 33, 34};
  // Tags run without gaps in the order of the list: 21 parameters from tag 47 to 67, which is why
  // 46 and 68 find nothing.
  int tag = kFirstValueFieldTag;
  for (int parameter : parameters) {
    EXPECT_EQ(field(tag).tag, tag);
    EXPECT_EQ(field(tag).parameter, parameter) << tag;
    ++tag;
  }
}

struct TypedCase {
  int tag;
  const char* text;
  double expected;
};

TEST(ValueFields, TypedTextsBecomeNormalisedValues) {
  // Text without a number counts as 0 and is then limited to the range: tag 47, linear from -150
  // to 150, gives 0.5, while tag 49, logarithmic from 10 to 20000, gives 0. For tag 48, 6 of 24 dB
  // follows a square law: (1 + sqrt(0.25)) / 2 = 0.75.
  const TypedCase cases[] = {
      {47, "200", 1.0},      {47, "-200", 0.0},   {47, "abc", 0.5},    {47, "", 0.5},
      {47, " 100", 0.5},     {47, "100%", 5.0 / 6.0}, {47, "150", 1.0}, {47, "-150", 0.0},
      {48, "0", 0.5},        {48, "24", 1.0},     {48, "-24", 0.0},    {48, "99", 1.0},
      {48, "6dB", (1.0 + std::sqrt(0.25)) / 2.0}, {48, "-6", (1.0 - std::sqrt(0.25)) / 2.0},
      {53, "x", 0.5},        {65, "-30", 0.0},
      {49, "2.5k", std::log(250.0) / std::log(2000.0)}, {49, "9.99", 0.0}, {49, "10", 0.0},     {49, "20000", 1.0},  {49, "abc", 0.0},
      {49, "1k", std::log(100.0) / std::log(2000.0)},
      {66, "30k", 1.0},      {66, "10Hz", 0.0},
      {50, "0.1", 0.0},      {50, "2", 1.0},      {50, "0.71", std::log(2.0 * std::sqrt(2.0) * 0.71) / std::log(4.0)},
      {57, "1k", 0.5},       {51, "100", 0.5},    {54, "250", 0.5},    {60, "4k", 0.5},   {63, "10k", 0.5},
      {55, "20", 1.0},       {58, "0.05", 0.0},   {61, "0.04", 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(normalisedFromText(field(c.tag), c.text), c.expected, 1e-6) << c.tag << " \"" << c.text << '"';
  }
}

// A typed Q a hair above the float minimum but below the rule's exact lower end must not send NaN.
TEST(ValueFields, RangeEndsNeverGiveNaN) {
  for (const ValueField& f : valueFields()) {
    for (double x : {static_cast<double>(f.minimum), static_cast<double>(f.maximum), 0.35355339, 1.41421355}) {
      const double v = normalisedFromTyped(f, x);
      // NaN fails both comparisons, so this one check catches it as well as values out of range.
      EXPECT_TRUE(v >= 0.0 && v <= 1.0) << f.tag << ' ' << x << " -> " << v;
    }
  }
  // The exact lower end is 1 / (2 x sqrt(2)) = 0.35355339059, just above this input, so the result
  // has to be limited to 0.
  EXPECT_EQ(normalisedFromTyped(field(52), 0.35355339), 0.0);
}

// Each field's inverse belongs to its parameter: the engine's forward rule of that parameter
// brings the value back (Range shows m x 100).
TEST(ValueFields, EachFieldInvertsItsOwnParameter) {
  for (const ValueField& f : valueFields()) {
    for (double v : {0.0, 0.01, 0.25, 0.5, 0.73, 0.99, 1.0}) {
      double x = lindrel::derivedValue(f.parameter, v);
      if (f.parameter == lindrel::kRange) x *= 100.0;
      // Output is compared in decibels, so the derived value is replaced by the square-law level
      // for the same v.
      if (f.parameter == lindrel::kOutput) x = lindrel::squareLawDecibels(v);
      // The limits are floats while x is a double, so rounding can put an end value just outside
      // them; such a value is skipped.
      if (x < f.minimum || x > f.maximum) continue;  // float range ends
      EXPECT_NEAR(normalisedFromTyped(f, x), v, 1e-9) << f.tag << " v=" << v;
    }
  }
}

TEST(ValueFields, RangeColourFollowsTheWholeText) {
  EXPECT_EQ(rangeTextColor("100%"), kRangeUnityColor);
  EXPECT_EQ(rangeTextColor("-100%"), kRangeInvertedColor);
  EXPECT_EQ(rangeTextColor("0%"), kRangeZeroColor);
  EXPECT_EQ(rangeTextColor("-0%"), kRangeZeroColor);
  // Near misses: a match on the prefix, or on the number without its percent sign, would colour
  // some of these wrongly.
  for (const char* other : {"1000%", "10%", "100", "-1%", ""}) EXPECT_EQ(rangeTextColor(other), kRangeOtherColor) << other;
}

}  // namespace
}  // namespace lindrel::editor
