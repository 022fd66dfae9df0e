/*
 * Pins down the exact text shown for parameter values, first through the free formatting functions
 * and then through the engine's getParameterDisplay. The expected strings include padding and the
 * number of decimals, so a change in either fails. The last part depends on call order, since
 * FAT's text changes only after a restart.
 */
#include "engine/display_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine_fixture.h"

namespace lindrel {
namespace {

// The buffer starts empty, so a number the formatter refuses comes back as an empty string.
std::string number(double x, int n) {
  char text[32] = "";
  formatNumber(x, n, text);
  return text;
}

std::string frequency(double f) {
  char text[32] = "";
  formatFrequency(f, text);
  return text;
}

TEST(DisplayFormat, Numbers) {
  // Halves round away from zero on both sides: 0.705 gives 0.71 and -0.705 gives -0.71. Rounding
  // can also carry into a new digit, as 99.999994 does to 100.
  const struct { double x; int n; const char* text; } cases[] = {
      {0.71, 2, "0.71"},          {static_cast<double>(0.71f), 2, "0.71"}, {-3.5, 2, "-3.50"},
      {100, 0, "100"},            {0, 2, "0.00"},        {0.705, 2, "0.71"},  {-0.705, 2, "-0.71"},
      {99.999994, 0, "100"},      {-150, 0, "-150"},     {1234.5678, 2, "1234.57"}, {1234.5638, 2, "1234.56"},
      {0.0004, 3, "0.000"},       {12345678, 0, "12345678"}, {1.5, 0, "2"},
  };
  for (const auto& c : cases) EXPECT_EQ(number(c.x, c.n), c.text) << c.x << " n " << c.n;

  // Eight characters are still written, as 12345678 shows above. Nine leave the buffer as it was,
  // and the minus sign counts as one of them.
  char text[32] = "keep";
  formatNumber(123456789.0, 0, text);
  EXPECT_STREQ(text, "keep");
  formatNumber(-12345678.0, 0, text);
  EXPECT_STREQ(text, "keep");
}

TEST(DisplayFormat, FrequenciesDecibelsAndWords) {
  EXPECT_EQ(frequency(100), "100Hz");
  EXPECT_EQ(frequency(1000), "1.00kHz");
  EXPECT_EQ(frequency(12400), "12.4kHz");
  // The unit is chosen before rounding: 999.6 is below 1000, so it stays in Hz and then rounds up
  // to 1000.
  EXPECT_EQ(frequency(999.6), "1000Hz");
  EXPECT_EQ(frequency(0.15), "0.150Hz");
  EXPECT_EQ(frequency(0.5), "0.50Hz");
  EXPECT_EQ(frequency(5), "5.0Hz");

  char text[32];
  formatDecibels(1.0, 2, text);
  EXPECT_STREQ(text, "0.00dB");
  // Zero gain has no finite decibel value and is written as minus infinity, spelt with two letters
  // o.
  formatDecibels(0.0, 2, text);
  EXPECT_STREQ(text, "-oodB");
  formatDecibels(2.0, 1, text);
  EXPECT_STREQ(text, "6.0dB");
  formatOnOff(0.5, text);
  EXPECT_STREQ(text, "On   ");
  formatOnOff(0.4, text);
  EXPECT_STREQ(text, "Off  ");
  const char* modes[] = {"Thru", "VintLim", "LimSoft", "LimHard", "DynSoft", "DynHard", "SatSoft", "SatHard"};
  for (int m = 0; m < 8; ++m) {
    // The fraction is dropped, not rounded: 0.7 is still mode 0, Thru. Values outside the eight
    // modes give dashes.
    formatLimSatMode(m + 0.7, text);
    EXPECT_STREQ(text, modes[m]);
  }
  formatLimSatMode(8, text);
  EXPECT_STREQ(text, "---");
  formatLimSatMode(-1, text);
  EXPECT_STREQ(text, "---");
}

TEST(DisplayFormat, ParameterDisplayTexts) {
  test::Rig rig;
  // Values sit on or beside the edges. For kLimSat, 0.125 is one eighth and starts mode 1, 0.124
  // is still mode 0, and 1.0 shows the last mode rather than running past it.
  const struct { int index; double v; const char* text; } cases[] = {
      {kPower, 1, "On   "},       {kLeft, 0.4999, "Off  "},   {kResetAll, 0, "Reset!"},
      {kRange, 0.5, "0%"},        {kRange, 0, "-150%"},       {kRange, 0.8333333, "100%"},
      {kLimSat, 1.0, "SatHard"},  {kLimSat, 0.125, "VintLim"}, {kLimSat, 0.124, "Thru"},
      {kOutput, 0, "-24.00dB"},   {kOutput, 1, "24.00dB"},    {kOutput, 0.5, "0.00dB"},
      {kLowCutSwitch, 0.5, "On   "}, {kLowCutFreq, 0, "10Hz"}, {kLowCutQ, 0.5, "0.71"},
      {kLowCutType, 0, "12dB/oct"}, {kHighCutType, 1, "24dB/oct"}, {kLowShelfFreq, 0.5, "100Hz"},
      {kLowShelfQ, 0.5, "0.50"},   {kLowShelfGain, 0.5, "0.00dB"}, {kLowShelfGain, 0, "-24.00dB"},
      {kLowMidFreq, 0.5, "250Hz"}, {kLowMidQ, 0.5, "0.41"},    {kMiddleFreq, 0.6, "1.88kHz"},
      {kMiddleQ, 0.5, "0.26"},     {kHighMidFreq, 0.5, "4.00kHz"}, {kHighShelfFreq, 0.6, "13.0kHz"},
      {kHighCutFreq, 1, "30.0kHz"}, {kScale, 0.5, "   "},
  };
  char text[32];
  for (const auto& c : cases) {
    rig.set(c.index, c.v);
    rig.eq.getParameterDisplay(c.index, text);
    EXPECT_STREQ(text, c.text) << "index " << c.index << " v " << c.v;
  }
  rig.eq.getParameterDisplay(37, text);
  EXPECT_STREQ(text, "   ");
  rig.eq.getParameterLabel(5, text);
  EXPECT_STREQ(text, "   ");

  // FAT shows the oversampling in force, not the request, until the next resume.
  rig.set(kFat, 0);
  // Brings FAT off into force first, so that the request that follows differs from what is
  // running.
  rig.restart();
  rig.set(kFat, 1);
  rig.eq.getParameterDisplay(kFat, text);
  EXPECT_STREQ(text, "Off  ");
  rig.restart();
  rig.eq.getParameterDisplay(kFat, text);
  EXPECT_STREQ(text, "On   ");
}

}  // namespace
}  // namespace lindrel
