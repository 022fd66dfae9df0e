// The names and paths registration composes, and the fixed buffers they must never overrun.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "server/registered_name.h"
#include "server/registry_names.h"

namespace {

// Every byte after the text's NUL keeps the fill, so nothing was written past the buffer.
template <std::size_t size>
struct Guarded {
  // Sixteen spare bytes follow the part handed out, so a small overrun lands in memory the test
  // owns and can inspect.
  char buffer[size + 16];
  Guarded() { std::memset(buffer, '#', sizeof buffer); }
  // Hands out the buffer as an array of exactly size, so a function that takes its length from the
  // array type sees the real limit and not the spare bytes.
  char (&text())[size] { return reinterpret_cast<char (&)[size]>(buffer); }
  bool tailUntouched() const {
    // Starts at size, the first byte the function under test was not given.
    for (std::size_t i = size; i < sizeof buffer; ++i) {
      if (buffer[i] != '#') return false;
    }
    return true;
  }
};

TEST(RegistryNames, ClsidTextIsTheBracedUpperCaseForm) {
  char text[kClsidTextSize];
  formatClsid(text, {0x3A7C1E52, 0x9B04, 0x4D6F, {0xA1, 0xC8, 0x52, 0xE0, 0x7B, 0x9D, 0x4F, 0x10}});
  EXPECT_STREQ(text, "{3A7C1E52-9B04-4D6F-A1C8-52E07B9D4F10}");
  // Small numbers check the zero padding: 0x0000000a must give 0000000A, and the byte 0 must give
  // 00. The last eight bytes split two and six around the final dash.
  formatClsid(text, {0x0000000a, 0x00b0, 0x0c00, {0, 1, 2, 3, 4, 5, 0xab, 0xff}});
  EXPECT_STREQ(text, "{0000000A-00B0-0C00-0001-02030405ABFF}");
}

TEST(RegistryNames, KeyPaths) {
  const char* clsid = "{6E2B9D84-1F37-4A05-B9E2-0C4D8A71E3B6}";
  EXPECT_EQ(classKeyPath(clsid), "CLSID\\{6E2B9D84-1F37-4A05-B9E2-0C4D8A71E3B6}");
  // The class path is relative to HKEY_CLASSES_ROOT, while this one starts at Software.
  EXPECT_EQ(softSynthKeyPath(clsid), "Software\\CLASSES\\TgxSoftSynths\\{6E2B9D84-1F37-4A05-B9E2-0C4D8A71E3B6}");
}

TEST(RegistryNames, RegisteredPageAndMapperNames) {
  const std::string sixtyThree(63, 'n');
  struct Case {
    const char* displayName;
    bool vstPrefix;
    std::string registered, page, mapper;
  } cases[] = {
      {"Orvik Lindrel DX", false, "Orvik Lindrel DX", "Orvik Lindrel DX_P", "Orvik Lindrel DX"},
      {"Orvik Lindrel DX", true, "VST Orvik Lindrel DX", "VST Orvik Lindrel DX_P", "VST Orvik Lindrel DX"},
      {"Under_Score", false, "Under_Score", "Under_Score_P", "Under_Score"},
      {"", false, "", "_P", ""},
      // Too long: the name is cut at 63 bytes, the page's base at 61 so "_P" still fits.
      {sixtyThree.c_str(), false, sixtyThree, std::string(61, 'n') + "_P", std::string(61, 'n')},
      {"0123456789012345678901234567890123456789012345678901234567890123456789", true,
       "VST 01234567890123456789012345678901234567890123456789012345678",
       "VST 012345678901234567890123456789012345678901234567890123456_P",
       "VST 012345678901234567890123456789012345678901234567890123456"},
  };
  // Each name is made from the one before, as a chain: the page name from the registered name, the
  // mapper name from the page name. With the prefix, "VST " takes 4 of the 63 characters and
  // leaves 59 digits; the page keeps 57 of them and adds "_P".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.displayName);
    Guarded<kRegisteredNameSize> name;
    composeRegisteredName(name.text(), c.displayName, c.vstPrefix);
    EXPECT_EQ(name.text(), c.registered);
    EXPECT_TRUE(name.tailUntouched());
    Guarded<kRegisteredNameSize> page;
    composePageName(page.text(), name.text());
    EXPECT_EQ(page.text(), c.page);
    EXPECT_TRUE(page.tailUntouched());
    // Cuts in place, and only at the last underscore: "Under_Score_P" goes back to "Under_Score",
    // not to "Under".
    cutAtLastUnderscore(page.text());
    EXPECT_EQ(page.text(), c.mapper);
  }
}

TEST(RegistryNames, LibraryPathIsTheModulesFolderAndThePlugInsFile) {
  // The 17 is the length of "Orvik_Lindrel.dll". With 243 bytes of folder the sum is 261, one past
  // the buffer.
  const std::string folder242 = "C:\\" + std::string(238, 'f') + "\\";  // 242 bytes + 17 + NUL: exactly 260
  const std::string folder243 = "C:\\" + std::string(239, 'f') + "\\";  // one byte more than fits
  struct Case {
    std::string module, expected;
    bool fits;
  } cases[] = {
      {"C:\\Program Files\\Hosts\\sparlink.dll", "C:\\Program Files\\Hosts\\Orvik_Lindrel.dll", true},
      {"C:\\sparlink.dll", "C:\\Orvik_Lindrel.dll", true},
      {"sparlink.dll", "Orvik_Lindrel.dll", true},
      // A module name cut short by the 255-character limit still gives its folder.
      {folder242 + "sparl", folder242 + "Orvik_Lindrel.dll", true},
      {folder242 + std::string(18, 'x'), folder242 + "Orvik_Lindrel.dll", true},
      {folder243 + "sparlink.dll", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    Guarded<kPathSize> path;
    // When the path does not fit, the function returns false and leaves an empty text, not a
    // truncated path that might name some other file.
    EXPECT_EQ(composeLibraryPath(path.text(), c.module.c_str()), c.fits);
    EXPECT_EQ(path.text(), c.expected);
    EXPECT_TRUE(path.tailUntouched());
  }
}

}  // namespace
