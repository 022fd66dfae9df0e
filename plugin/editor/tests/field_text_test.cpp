#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/parameters.h"
#include "latency_text.h"
#include "parse_number.h"
#include "value_fields.h"

namespace lindrel::editor {
namespace {

const ValueField& field(int tag) { return *findValueField(tag); }

// What the user sees after confirming a typed text: the text goes to a normalised value, the
// effect stores it as a float and the field shows the parameter's own text again.
std::string afterEntry(int tag, const char* typed) {
  const ValueField& f = field(tag);
  const float v = normalisedFromText(f, typed);
  return fieldText(f, derivedValue(f.parameter, v));
}

TEST(FieldText, TypedEntriesComeBackInCanonicalForm) {
  const struct {
    int tag;
    const char* typed;
    const char* shown;
  } cases[] = {
      {49, "440", "440Hz"},     {49, "1000", "1000Hz"},   {49, "2.5k", "2.50kHz"},  {49, "1k2", "1.20kHz"},
      {49, "1k05", "1.05kHz"},  {49, "1k2345", "1.23kHz"}, {49, "99999", "20.0kHz"}, {49, "", "10Hz"},
      {66, "30k", "30.0kHz"},   {49, "12,5", "13Hz"},    {49, "12.5", "13Hz"},  {57, "abc", "20Hz"},
      {47, "200", "150%"},      {47, "-200", "-150%"},   {47, "abc", "0%"},        {47, "100", "100%"},
      {47, "-100", "-100%"},    {47, " 50", "0%"},       {47, "33.3", "33%"},
      {48, "6", "6.00dB"},      {48, "-3.5dB", "-3.50dB"}, {48, "abc", "0.00dB"},  {48, "30", "24.00dB"},
      {53, "-30", "-24.00dB"},  {59, "1.25", "1.25dB"},  {65, "x", "0.00dB"},
      {50, "0.71", "0.71"},     {52, "0.5", "0.50"},     {55, "20", "20.00"},      {58, "0.04", "0.05"},
      {67, "9", "1.41"},        {61, "-1", "0.05"},
  };
  for (const auto& c : cases) EXPECT_EQ(afterEntry(c.tag, c.typed), c.shown) << c.tag << " \"" << c.typed << '"';
}

// Focusing a field and leaving it, or typing its text again, must not move the parameter: every
// text a field can show reads back as the value it shows.
TEST(FieldText, EveryShownTextReadsBackAsItsOwnValue) {
  for (const ValueField& f : valueFields()) {
    for (int step = 0; step <= 4000; ++step) {
      const float v = static_cast<float>(step) / 4000.0f;
      const std::string shown = fieldText(f, derivedValue(f.parameter, v));
      const std::string again = afterEntry(f.tag, shown.c_str());
      EXPECT_EQ(parseNumber(again), parseNumber(shown)) << f.tag << " shows \"" << shown << "\", re-entered \"" << again << '"';
    }
  }
}

TEST(FieldText, RangeColourOfTheShownText) {
  EXPECT_EQ(rangeTextColor(afterEntry(47, "100")), kRangeUnityColor);
  EXPECT_EQ(rangeTextColor(afterEntry(47, "-100")), kRangeInvertedColor);
  EXPECT_EQ(rangeTextColor(afterEntry(47, "0")), kRangeZeroColor);
  EXPECT_EQ(rangeTextColor(fieldText(field(47), -0.004)), kRangeZeroColor);  // "-0%"
  EXPECT_EQ(rangeTextColor(afterEntry(47, "99")), kRangeOtherColor);
}

// The engine's forward rules, typed back in engineering units, land on the same normalised value.
TEST(FieldText, InverseRulesUndoTheEngineRules) {
  for (const ValueField& f : valueFields()) {
    for (double v : {0.0, 0.02, 0.25, 0.5, 0.61, 0.9, 1.0}) {
      const double derived = derivedValue(f.parameter, v);
      double typed = derived;
      if (f.text == FieldText::Percent) typed = derived * 100.0;
      if (f.text == FieldText::OutputGain) typed = 6.0 * std::log2(derived);
      if (typed < f.minimum || typed > f.maximum) continue;  // the float range ends
      EXPECT_NEAR(normalisedFromTyped(f, typed), v, 1e-9) << f.tag << " v=" << v;
    }
  }
}

TEST(LatencyText, Readouts) {
  const struct {
    float ms;
    const char* text;
  } times[] = {{0.0f, "0ms"}, {0.00005f, "0ms"}, {0.5f, "0.50ms"}, {0.999f, "1.00ms"}, {1.4512f, "1.5ms"},
               {9.99f, "10.0ms"}, {23.2f, "23ms"}, {999.4f, "999ms"}, {1451.2f, "1.45s"}};
  char text[256];
  for (const auto& t : times) {
    formatLatencyMs(t.ms, text);
    EXPECT_STREQ(text, t.text) << t.ms;
  }
  const struct {
    float samples;
    const char* text;
  } counts[] = {{0.0f, "0smps"}, {0.99f, "0smps"}, {1.0f, "1smps"}, {64.0f, "64smps"}, {2047.9f, "2047smps"},
                {-3.0f, "0smps"}};
  for (const auto& c : counts) {
    formatLatencySamples(c.samples, text);
    EXPECT_STREQ(text, c.text) << c.samples;
  }
}

}  // namespace
}  // namespace lindrel::editor
