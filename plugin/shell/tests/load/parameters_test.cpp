/*
 * Checks the parameters as a host sees them: names, texts, stored values, switch properties and
 * the reset command. Values go in through the record's setParameter and come back both as a number
 * and as display text, so a wrong conversion shows even when the stored number is right. Indices
 * outside the range are tried as well, because the host side passes them unchecked.
 */
#include <cstring>

#include "plugin_fixture.h"

namespace {

using Parameters = PluginTest;

TEST_F(Parameters, NamesLabelsAndDefaultTexts) {
  // No display for the two middle frequencies that land within rounding error of a range boundary.
  const struct {
    // Valid indices run from 0 to 36. The rows for 37 and 1000 lie past the end and expect three
    // blanks for both name and display.
    VstInt32 index;
    const char* name;
    const char* display;
  } rows[] = {
      {0, "Power", "On   "},      {1, "ResetAll", "Reset!"},  {2, "Left", "On   "},       {3, "Right", "On   "},
      {4, "FAT", "On   "},        {5, "Range", "100%"},       {6, "LimSat", "Thru"},      {7, "Output", "0.00dB"},
      {8, "LowCut", "Off  "},     {9, "Freq", "10Hz"},        {10, "Q", "0.71"},          {11, "FltType", "12dB/oct"},
      {12, "LowShlf", "Off  "},   {13, "Freq", "100Hz"},      {14, "Q", "0.50"},          {15, "Gain", "0.00dB"},
      {16, "LowMid", "Off  "},    {17, "Freq", "250Hz"},      {18, "Q", "0.41"},          {19, "Gain", "0.00dB"},
      {20, "Middle", "Off  "},    {21, "Freq", nullptr},    {22, "Q", "0.26"},          {23, "Gain", "0.00dB"},
      {24, "HighMid", "Off  "},   {25, "Freq", "4.00kHz"},    {26, "Q", "0.41"},          {27, "Gain", "0.00dB"},
      {28, "HghShlf", "Off  "},   {29, "Freq", nullptr},    {30, "Q", "0.50"},          {31, "Gain", "0.00dB"},
      {32, "HighCut", "Off  "},   {33, "Freq", "30.0kHz"},    {34, "Q", "0.71"},          {35, "FltType", "12dB/oct"},
      {36, "Scale", "   "},       {37, "   ", "   "},         {1000, "   ", "   "},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(text(effGetParamName, row.index), row.name) << row.index;
    EXPECT_EQ(text(effGetParamLabel, row.index), "   ") << row.index;
    // A null display skips only the display check; the name and label of that row are still
    // compared.
    if (row.display) {
      EXPECT_EQ(parameterDisplay(row.index), row.display) << row.index;
    }
  }
}

TEST_F(Parameters, NegativeIndicesAnswerBlankAndZero) {
  for (VstInt32 index : {-1, -37, -100000}) {
    EXPECT_EQ(text(effGetParamName, index), "   ") << index;
    EXPECT_EQ(parameterDisplay(index), "   ") << index;
    // The value is read before the write below, so this expects 0 from an index that has no
    // storage.
    EXPECT_EQ(getParameter(index), 0.0f) << index;
    setParameter(index, 1.0f);  // must not touch memory
  }
}

TEST_F(Parameters, ValuesReachTheEngineThroughTheRecordEntries) {
  const struct {
    VstInt32 index;
    float value;
    // What reads back can differ from what was sent: LimSat turns 1.0 into 0.875 and -0.5 into 0.
    float stored;
    // Output spans -24 to 24 dB, so 0 and 1 show its two ends. Range shows -150% at 0 and 0% at
    // 0.5. The two switch rows place the threshold: 0.4999 reads as off and exactly 0.5 as on.
    const char* display;
  } rows[] = {
      {6, 1.0f, 0.875f, "SatHard"}, {6, -0.5f, 0.0f, "Thru"},       {6, 0.125f, 0.125f, "VintLim"},
      {7, 0.0f, 0.0f, "-24.00dB"},  {7, 1.0f, 1.0f, "24.00dB"},     {5, 0.5f, 0.5f, "0%"},
      {5, 0.0f, 0.0f, "-150%"},     {0, 0.4999f, 0.4999f, "Off  "}, {12, 0.5f, 0.5f, "On   "},
      {35, 1.0f, 1.0f, "24dB/oct"},
  };
  for (const auto& row : rows) {
    setParameter(row.index, row.value);
    // Exact comparison is intended, as the value must come back without rounding.
    EXPECT_EQ(getParameter(row.index), row.stored) << row.index << " = " << row.value;
    EXPECT_EQ(parameterDisplay(row.index), row.display) << row.index << " = " << row.value;
  }
}

TEST_F(Parameters, PropertiesOnlyForSwitches) {
  const struct {
    VstInt32 index;
    const char* label;
    const char* shortLabel;
  } switches[] = {{0, "Power", "Power"}, {4, "FAT", "FAT"}, {11, "FltType", "FltType"}, {28, "HghShlf", "HghShlf"}};
  for (const auto& row : switches) {
    VstParameterProperties p;
    std::memset(&p, 0, sizeof p);
    ASSERT_EQ(dispatch(effGetParameterProperties, row.index, 0, &p), 1) << row.index;
    EXPECT_EQ(p.flags, kVstParameterIsSwitch | kVstParameterUsesFloatStep);
    EXPECT_EQ(p.stepFloat, 1.0f);
    EXPECT_EQ(p.smallStepFloat, 1.0f);
    EXPECT_EQ(p.largeStepFloat, 1.0f);
    EXPECT_STREQ(p.label, row.label);
    EXPECT_STREQ(p.shortLabel, row.shortLabel);
  }
  // ResetAll, Range, LimSat, a frequency, Scale and two indices outside the range must be refused.
  // The filled structure proves that a refusal writes nothing.
  for (VstInt32 index : {1, 5, 6, 9, 36, 37, -1}) {
    VstParameterProperties p;
    std::memset(&p, 0x5A, sizeof p);
    const VstParameterProperties untouched = p;
    EXPECT_EQ(dispatch(effGetParameterProperties, index, 0, &p), 0) << index;
    EXPECT_EQ(std::memcmp(&p, &untouched, sizeof p), 0) << index;
  }
}

TEST_F(Parameters, ResetAllWithoutEditorResetsValuesButNotSwitches) {
  setParameter(16, 1.0f);   // LowMid on
  setParameter(17, 0.9f);   // LowMid Freq
  setParameter(5, 0.2f);    // Range
  setParameter(33, 0.3f);   // HighCut Freq
  setParameter(6, 0.25f);   // LimSat
  // Drops the calls made so far, so the count at the end covers the reset alone.
  host().calls.clear();
  // Writing 1 to ResetAll acts as a push button: the reset happens during this call and the
  // parameter itself reads 0 afterwards.
  setParameter(1, 1.0f);
  EXPECT_EQ(getParameter(1), 0.0f);
  // The band switch keeps its setting, and so does LimSat below, although the property query does
  // not class LimSat as a switch.
  EXPECT_EQ(getParameter(16), 1.0f);
  EXPECT_EQ(getParameter(17), 0.5f);
  // Range is linear, so 300 * 0.8333333 - 150 gives the 100% that a new effect displays.
  EXPECT_EQ(getParameter(5), 0.8333333f);
  EXPECT_EQ(getParameter(33), 1.0f);
  EXPECT_EQ(getParameter(6), 0.25f);
  EXPECT_EQ(host().count(audioMasterAutomate), 0);  // the host is not told
}

}  // namespace
