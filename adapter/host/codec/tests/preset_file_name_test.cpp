/*
 * Checks the two ways to give a chosen file name its extension, one returning a new string and one
 * editing a fixed buffer in place, against the same table, and then the in-place form at the edge
 * of its buffer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "preset_file_name.h"

namespace {

TEST(PresetFileName, ExtensionAppendedOnlyWhenMissing) {
  struct Case {
    const char* chosen;
    const char* extension;
    const char* expected;
  };
  // Only the same extension at the very end, with its dot, counts as present, in either case:
  // "afxp" and "a.fxb" still get ".fxp".
  const Case cases[] = {
      {"a", "fxp", "a.fxp"},
      {"a.fxp", "fxp", "a.fxp"},
      {"C:\\Presets\\A.FXP", "fxp", "C:\\Presets\\A.FXP"},
      {"a.Fxb", "fxb", "a.Fxb"},
      {"a.fxb", "fxp", "a.fxb.fxp"},
      {"a.fxp", "fxb", "a.fxp.fxb"},
      {"afxp", "fxp", "afxp.fxp"},
      {"fxp", "fxp", "fxp.fxp"},
      {".fxp", "fxp", ".fxp"},
      {"my.preset", "fxp", "my.preset.fxp"},
      {"", "fxb", ".fxb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fx::fileNameWithExtension(c.chosen, c.extension), c.expected) << c.chosen;
    char buffer[260] = {};
    std::strcpy(buffer, c.chosen);
    EXPECT_TRUE(fx::addFileExtension(buffer, sizeof buffer, c.extension)) << c.chosen;
    EXPECT_STREQ(buffer, c.expected) << c.chosen;
  }
}

TEST(PresetFileName, FixedBufferThatCannotHoldTheExtensionIsLeftAlone) {
  char exact[8] = "abc";  // "abc.fxp" and its terminator fill all 8 bytes
  EXPECT_TRUE(fx::addFileExtension(exact, sizeof exact, "fxp"));
  EXPECT_STREQ(exact, "abc.fxp");
  // "abcd.fxp" has 8 characters and needs a ninth byte for the terminator.
  char tight[8] = "abcd";
  EXPECT_FALSE(fx::addFileExtension(tight, sizeof tight, "fxp"));
  EXPECT_STREQ(tight, "abcd");
  // No terminator lies within the given size, so the search for the name's end must stop there.
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  EXPECT_FALSE(fx::addFileExtension(unterminated, sizeof unterminated, "fxp"));
}

}  // namespace
