/*
 * Checks that programs are split into banks of 128 with the remainder in the last one, so 200
 * programs give 128 and 72, and that zero programs still give one empty bank.
 */
#include <gtest/gtest.h>

#include "program_banks.h"

TEST(ProgramBanks, BanksOf128Programs) {
  struct Case {
    int32_t programs;
    std::vector<int32_t> counts;  // programs per bank
  };
  const Case cases[] = {{0, {0}}, {1, {1}}, {64, {64}}, {128, {128}}, {129, {128, 1}}, {200, {128, 72}}};
  for (const Case& c : cases) {
    ASSERT_EQ(programBankCount(c.programs), int32_t(c.counts.size())) << c.programs;
    for (int32_t i = 0; i < programBankCount(c.programs); ++i) {
      ProgramBank bank = programBank(i, c.programs);
      EXPECT_EQ(bank.title, "bank " + std::to_string(i));
      EXPECT_EQ(bank.firstProgram, 128 * i);
      EXPECT_EQ(bank.programCount, c.counts[size_t(i)]) << c.programs << " bank " << i;
    }
  }
}
