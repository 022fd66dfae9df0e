/*
 * Checks how command-line text becomes options, parameter assignments, bounded integers and
 * program choices. The tests call the parsing functions directly, with no plug-in or tool run.
 * Malformed command-line text must throw UsageError, while a program that cannot be found throws
 * ToolError.
 */
#include <gtest/gtest.h>

#include "command_line.h"
#include "program_selection.h"
#include "tool_error.h"

using namespace lindrel::tool;

namespace {

// Here "plugin" takes one value, "set" takes a value and may repeat, and "verbose" takes none; the
// refusals below depend on this.
const std::vector<OptionSpec> kSpecs = {
    {"plugin", true, false}, {"set", true, true}, {"verbose", false, false}};

TEST(CommandLine, OptionsKeepTheirOrderAndBothValueForms) {
  // Only the first "=" ends an option's name, so "--set=4=1" has the value "4=1". After "--" even
  // a word with dashes is positional.
  const auto parsed = parseCommandLine({"in.wav", "--set", "3=0.5", "--plugin=/x.so", "out.wav", "--set=4=1", "--verbose",
                                        "--", "--not-an-option"},
                                       kSpecs);
  EXPECT_EQ(parsed.positionals, (std::vector<std::string>{"in.wav", "out.wav", "--not-an-option"}));
  EXPECT_EQ(parsed.values("set"), (std::vector<std::string>{"3=0.5", "4=1"}));
  EXPECT_EQ(parsed.value("plugin"), "/x.so");
  EXPECT_TRUE(parsed.has("verbose"));
  EXPECT_FALSE(parsed.value("missing").has_value());
}

TEST(CommandLine, MalformedCommandLinesAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"--unknown", "1"}, {"--plugin"}, {"--plugin", "a", "--plugin", "b"}, {"--verbose=yes"}};
  for (const auto& arguments : cases) {
    EXPECT_THROW(parseCommandLine(arguments, kSpecs), UsageError) << arguments.front();
  }
}

TEST(CommandLine, ParameterAssignments) {
  const auto assignment = parseParameterAssignment("Middle Gain=+6dB");
  EXPECT_EQ(assignment.parameter, "Middle Gain");
  EXPECT_EQ(assignment.value, "+6dB");
  EXPECT_EQ(parseParameterAssignment("0=1").value, "1");
  // Refused for having no "=", no name, and no value.
  for (const char* bad : {"12", "=0.5", "3="}) {
    EXPECT_THROW(parseParameterAssignment(bad), UsageError) << bad;
  }
}

TEST(CommandLine, IntegersWithinRange) {
  EXPECT_EQ(parseInteger("512", "block", 1, 8192), 512);
  // The whole text must be an integer from 1 to 8192; the last one is too large even for 64 bits.
  for (const char* bad : {"", "0", "8193", "12k", "1.5", "99999999999999999999"}) {
    EXPECT_THROW(parseInteger(bad, "block", 1, 8192), UsageError) << bad;
  }
}

TEST(ProgramSelection, NumbersAndNames) {
  const std::vector<std::string> names = {"Default", "Air", "air", "Radio 1", "init", "init"};
  struct Case {
    const char* selector;
    int expected;
  };
  // Numbers count from 1 and results from 0. An exact name wins over one differing in case, so
  // "air" gives 2 although "Air" comes first.
  const Case cases[] = {{"1", 0}, {"6", 5}, {"Air", 1}, {"air", 2}, {"radio 1", 3}, {"DEFAULT", 0}};
  for (const auto& c : cases) EXPECT_EQ(findProgram(c.selector, names), c.expected) << c.selector;
  // "AIR" fits two names equally well and "init" occurs twice, so both are refused as ambiguous.
  for (const char* bad : {"0", "7", "AIR", "init", "Nothing", ""}) {
    EXPECT_THROW(findProgram(bad, names), ToolError) << bad;
  }
}

}  // namespace
