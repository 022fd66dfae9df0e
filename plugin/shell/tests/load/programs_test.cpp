/*
 * Checks the bank of 64 programs: names, selection, copying, and which values belong to a program
 * or to the whole bank. Tests change the current program with setProgram and then read back
 * through the dispatcher or the parameter entries. The fixture builds a new effect for each test,
 * so edits and renames do not leak into the next one.
 */
#include <cstring>

#include "plugin_fixture.h"

namespace {

using Programs = PluginTest;

TEST_F(Programs, StartsOnDefaultWithFactoryAndBlankNames) {
  EXPECT_EQ(dispatch(effGetProgram), 0);
  EXPECT_EQ(programName(), "Default");
  const struct {
    VstInt32 index;
    VstIntPtr answer;
    const char* name;
  } rows[] = {{0, 1, "Default"},   {3, 1, "Energy drink"}, {44, 1, "Strange 2"}, {50, 1, "60Hz Even"},
              {51, 1, "init"},     {63, 1, "init"},        {64, 0, "<untouched>"}, {-1, 0, "<untouched>"},
              {-64, 0, "<untouched>"}};
  for (const auto& row : rows) {
    VstIntPtr answer = -1;
    EXPECT_EQ(programNameIndexed(row.index, &answer), row.name) << row.index;
    EXPECT_EQ(answer, row.answer) << row.index;
  }
}

TEST_F(Programs, InitIsNumberedOnlyInTheCurrentName) {
  setProgram(51);
  EXPECT_EQ(programName(), "init");
  char name[64] = "Init";
  dispatch(effSetProgramName, 51, 51, name);
  // The number counts from one, so program 51 shows 52. It appears for "Init" but not for the
  // lower-case "init" above, and the indexed query returns the stored name without it.
  EXPECT_EQ(programName(), "Init 52");
  EXPECT_EQ(programNameIndexed(51), "Init");
}

TEST_F(Programs, LongNamesKeepThirtyOneCharacters) {
  char name[64];
  std::memset(name, 'n', 63);
  name[63] = 0;
  dispatch(effSetProgramName, 0, 0, name);
  EXPECT_EQ(programName(), std::string(31, 'n'));
  // The next program keeps its name, so the long one did not spill over.
  EXPECT_EQ(programNameIndexed(1), "3 Amigos");
}

TEST_F(Programs, SelectionOutsideTheBankIsIgnored) {
  setProgram(5);
  for (VstInt32 program : {64, -1, 1000}) {
    setProgram(program);
    EXPECT_EQ(dispatch(effGetProgram), 5) << program;
  }
}

TEST_F(Programs, CopyDuplicatesTheCurrentProgramAndStaysOnIt) {
  // The edit makes the current program differ from its factory state, so the copy has to carry
  // live values.
  setParameter(17, 0.3f);
  EXPECT_EQ(dispatch(effCopyProgram, 10), 1);
  EXPECT_EQ(dispatch(effGetProgram), 0);
  EXPECT_EQ(programNameIndexed(10), "Default");
  // The values are saved before the switch, because getParameter reads the current program.
  float values[37];
  for (VstInt32 i = 0; i < 37; ++i) values[i] = getParameter(i);
  setProgram(10);
  for (VstInt32 i = 0; i < 37; ++i) EXPECT_EQ(getParameter(i), values[i]) << i;
  EXPECT_EQ(dispatch(effCopyProgram, 64), 0);
  EXPECT_EQ(dispatch(effCopyProgram, -1), 0);
}

TEST_F(Programs, EditsStayWithTheirProgram) {
  setProgram(2);
  setParameter(17, 0.3f);
  setProgram(0);
  EXPECT_NE(getParameter(17), 0.3f);
  setProgram(2);
  EXPECT_EQ(getParameter(17), 0.3f);
}

TEST_F(Programs, FatIsBankWide) {
  setParameter(4, 0.0f);
  // FAT is changed in one program and read in another, in both directions, to show that selection
  // does not bring back an older value.
  setProgram(20);
  EXPECT_EQ(getParameter(4), 0.0f);
  setParameter(4, 1.0f);
  setProgram(51);
  EXPECT_EQ(getParameter(4), 1.0f);
}

TEST_F(Programs, SelectionAppliesValuesAndMirroredRange) {
  setProgram(44);  // "Strange 2"
  EXPECT_EQ(parameterDisplay(5), "-100%");
  EXPECT_EQ(parameterDisplay(6), "VintLim");
  setProgram(18);  // "Telephone"
  EXPECT_EQ(parameterDisplay(8), "On   ");
  EXPECT_EQ(parameterDisplay(13), "474Hz");
  EXPECT_EQ(parameterDisplay(15), "-24.00dB");
  EXPECT_EQ(parameterDisplay(33), "2.02kHz");
}

TEST_F(Programs, SelectionRestartsProcessingAndReportsLatency) {
  start();
  host().calls.clear();
  setProgram(3);  // "Energy drink": VintLim, oversampling, 44100 Hz
  EXPECT_EQ(effect->initialDelay, 61 + 1 + 64);
  EXPECT_EQ(host().count(audioMasterIOChanged), 1);
  // The latency report must come last, after the calls made while the effect resumes, so the host
  // hears of the final delay.
  EXPECT_EQ(host().opcodes().back(), audioMasterIOChanged);
  EXPECT_GE(host().count(audioMasterGetBlockSize), 1);  // the FAT value resumed the effect
}

}  // namespace
