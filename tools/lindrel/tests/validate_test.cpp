// The validation suite passes a sound plug-in and names the check that each fault breaks.
#include <gtest/gtest.h>

#include <regex>

#include "tool_runner.h"

namespace {

const std::string kPlugin = LINDREL_TEST_PLUGIN;

// The table row of one check: "  name   pass|FAIL ...".
std::string resultOf(const std::string& output, const std::string& check) {
  // The name goes into the pattern unescaped, so it must hold no regex metacharacters. The leading
  // newline and two spaces tie the match to the start of a row, and the spaces required after the
  // name stop "silence" from matching a longer name that begins with it.
  const std::regex row("\\n  " + check + " +(pass|FAIL) ");
  std::smatch match;
  // "missing" equals neither verdict, so an absent or renamed row fails the comparison instead of
  // passing unnoticed.
  return std::regex_search(output, match, row) ? match[1].str() : "missing";
}

TEST(LindrelValidate, ASoundPluginPasses) {
  const ToolRun run = runTool({"validate", "--plugin", kPlugin});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("validation: all"), std::string::npos) << run.output;
}

TEST(LindrelValidate, EachFaultFailsItsCheck) {
  struct Case {
    const char* fault;
    const char* check;
    const char* detail;
  };
  // Faults can share a check: "nan-on-silence" and "denormal-tail" both fail "silence", and only
  // the detail text, "NaN" or "denormal", tells them apart.
  const Case cases[] = {
      {"nan-on-silence", "silence", "NaN"},
      {"denormal-tail", "silence", "denormal"},
      {"infinite-when-loud", "finite input", "infinite"},
      {"nan-rate-silences", "unusable sample rates", "nan Hz"},
      {"overrun", "block sizes", "wrote past the end"},
      {"long-name", "texts", "writes past its 32-byte buffer"},
      {"unterminated", "texts", "not terminated within 32 bytes"},
      {"sticky-program", "program read-back", "set program 2, read 1"},
      {"drifting-parameter", "parameter read-back", "set to that reads"},
      {"bad-accumulate", "accumulating process", "neither adds nor replaces"},
      {"crash-on-close", "open and close", "crashed: Segmentation fault"},
  };
  for (const auto& c : cases) {
    const ToolRun run = runTool({"validate", "--plugin", kPlugin}, {{"LINDREL_TEST_FAULT", c.fault}});
    // EXPECT rather than ASSERT lets the loop go on to the remaining faults after a mismatch.
    EXPECT_EQ(run.exitCode, 1) << c.fault;
    EXPECT_EQ(resultOf(run.output, c.check), "FAIL") << c.fault << ":\n" << run.output;
    // The detail is searched for in the whole output, not just in the row of the failed check.
    EXPECT_NE(run.output.find(c.detail), std::string::npos) << c.fault << ":\n" << run.output;
    EXPECT_NE(run.output.find("checks FAILED"), std::string::npos) << c.fault;
  }
}

}  // namespace
