/*
 * Checks the preset store: blank records, the map from parameter index to record slot, names and
 * copying. Each test builds its own ProgramBank, so the writes of one can't reach another. Indices
 * outside 0 to 63 must leave the bank alone, and a name has to fit its record.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "program_bank.h"

namespace {

TEST(ProgramBank, StartsBlankNamedInit) {
  ProgramBank bank;
  // In slot order, not parameter order; compared exactly, in the first and the last program.
  const float blank[EqProgram::kSlotCount] = {1, 1, 0.8333333f, 1, 1, 0, 0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0.5f, 0,
                                              0.5f, 0.5f, 0.5f, 0, 0.5f, 0.5f, 0.5f, 0, 0.5f, 0.5f, 0.5f, 0, 0.5f, 0.5f,
                                              0.5f, 0, 1, 0.5f, 0, 0.5f};
  for (int p : {0, 63}) {
    EXPECT_STREQ(bank[p].name, "init");
    for (int s = 0; s < EqProgram::kSlotCount; ++s) EXPECT_EQ(bank[p].values[s], blank[s]) << "slot " << s;
  }
}

TEST(ProgramBank, SlotsFollowTheRecordOrder) {
  // Indices 2 and 3 trade places with 4 and 5 in the record, and from 6 on the rows have slot =
  // index - 1, since index 1 takes no slot.
  const struct {
    int index;
    int slot;
  } rows[] = {{0, 0}, {1, -1}, {2, 3}, {3, 4}, {4, 1}, {5, 2}, {6, 5}, {7, 6},
              {8, 7}, {35, 34}, {36, 35}, {37, -1}, {-1, -1}};
  for (const auto& row : rows) EXPECT_EQ(programSlotOf(row.index), row.slot) << "index " << row.index;

  ProgramBank bank;
  bank.writeSlot(3, 36, 0.25f);
  bank.writeSlot(3, 1, 0.75f);  // ResetAll has no slot
  bank.writeSlot(64, 0, 0.0f);  // outside the bank: ignored
  EXPECT_EQ(bank[3].values[35], 0.25f);
  EXPECT_EQ(bank[2].values[35], 0.5f);
  bank.writeSlotEverywhere(4, 0.0f);
  for (int p = 0; p < ProgramBank::kProgramCount; ++p) EXPECT_EQ(bank[p].values[1], 0.0f);
}

// The number shown is index + 1, so 51 gives "Init 52". The match is case-sensitive, and
// storedName still returns the bare name.
TEST(ProgramBank, DisplayNameNumbersOnlyExactInit) {
  ProgramBank bank;
  char text[EqProgram::kNameSize];
  bank.displayName(51, text);
  EXPECT_STREQ(text, "init");
  bank.rename(51, "Init");
  bank.displayName(51, text);
  EXPECT_STREQ(text, "Init 52");
  bank.rename(63, "Init");
  bank.displayName(63, text);
  EXPECT_STREQ(text, "Init 64");
  bank.rename(4, "INIT");
  bank.displayName(4, text);
  EXPECT_STREQ(text, "INIT");
  ASSERT_TRUE(bank.storedName(51, text));
  EXPECT_STREQ(text, "Init");
}

TEST(ProgramBank, RenameKeepsThirtyOneCharacters) {
  ProgramBank bank;
  char longName[80];
  std::memset(longName, 'x', sizeof longName - 1);
  longName[sizeof longName - 1] = 0;
  bank.rename(0, longName);
  EXPECT_EQ(std::strlen(bank[0].name), 31u);
  EXPECT_STREQ(bank[1].name, "init");  // the neighbour record is untouched

  // With no terminator in the array, rename must stop reading by count and end the name itself.
  char unterminated[40];
  std::memset(unterminated, 'y', sizeof unterminated);
  bank.rename(2, unterminated);
  EXPECT_EQ(std::strlen(bank[2].name), 31u);
}

TEST(ProgramBank, IndexOutsideTheBankIsRefused) {
  ProgramBank bank;
  char text[EqProgram::kNameSize] = "unchanged";
  // 64 is the first index past the end; copy is tried with it as source and as destination.
  for (int index : {-1, -1000, 64, 1000}) {
    EXPECT_FALSE(bank.storedName(index, text)) << index;
    EXPECT_FALSE(bank.copy(0, index)) << index;
    EXPECT_FALSE(bank.copy(index, 0)) << index;
  }
  EXPECT_STREQ(text, "unchanged");
}

TEST(ProgramBank, CopyTakesValuesAndName) {
  ProgramBank bank;
  bank.rename(0, "Default");
  bank.writeSlot(0, 20, 0.125f);
  ASSERT_TRUE(bank.copy(0, 10));
  // Compares whole records, so even bytes behind the name's terminator must match.
  EXPECT_EQ(std::memcmp(&bank[10], &bank[0], sizeof(EqProgram)), 0);
  EXPECT_STREQ(bank[10].name, "Default");
}

}  // namespace
