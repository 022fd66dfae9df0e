/*
 * Runs the plug-in validation checks and prints one table row for each. The command has two roles.
 * With --child-check it runs a single named check in this process and leaves the outcome in a
 * file; otherwise it walks validationChecks(), hands each selected check to runCheck and turns the
 * pass and fail counts into the exit code.
 */
#include <cstdio>
#include <fstream>

#include "command_support.h"
#include "commands.h"
#include "tool_error.h"
#include "validation.h"

namespace lindrel::tool {
namespace {

// The child side of an isolated check where there is no fork: one check, its result in a file.
int runChildCheck(const std::string& name, const std::string& resultPath, const std::string& pluginPath, unsigned seed) {
  if (resultPath.empty()) throw UsageError("--child-check needs --child-result FILE");
  for (const auto& check : validationChecks()) {
    if (check.name != name) continue;
    // The plug-in's own chatter stays out of the parent's table.
#ifdef _WIN32
    if (std::freopen("NUL", "w", stdout) == nullptr) return 3;
#else
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 3;
#endif
    const CheckOutcome outcome = runCheckHere(check, pluginPath, seed);
    std::ofstream result(resultPath, std::ios::binary | std::ios::trunc);
    // The first byte is the verdict and the rest is the detail, so a pass with the detail "ok" is
    // stored as "Pok"; a reader has to split it there.
    result << (outcome.passed ? 'P' : 'F') << outcome.detail;
    // The exit code does not carry the verdict: a failed check also returns 0 here, and its 'F' is
    // in the file.
    return result.good() ? 0 : 3;
  }
  throw UsageError("no check is named \"" + name + "\"");
}

}  // namespace

int runValidate(const std::vector<std::string>& arguments) {
  const auto commandLine = parseCommandLine(
      arguments, {{"plugin"}, {"seed"}, {"in-process", false}, {"timeout"}, {"only"}, {"child-check"}, {"child-result"}});
  if (!commandLine.positionals.empty()) throw UsageError("validate takes no file arguments");
  const std::string path = pluginPathFrom(commandLine);
  const auto seed = static_cast<unsigned>(parseInteger(commandLine.value("seed").value_or("1"), "--seed", 0, 2147483647L));
  // Decided before the table header is printed, so a child never reaches the loop below.
  if (const auto child = commandLine.value("child-check")) {
    return runChildCheck(*child, commandLine.value("child-result").value_or(""), path, seed);
  }
  const int timeout = static_cast<int>(parseInteger(commandLine.value("timeout").value_or("300"), "--timeout", 1, 86400));
  const auto only = commandLine.value("only");

  std::printf("validating %s (seed %u)\n\n  %-24s %-6s %6s  %s\n", path.c_str(), seed, "check", "result", "time", "detail");
  int passed = 0, failed = 0;
  for (const auto& check : validationChecks()) {
    if (only && check.name != *only) continue;
    const CheckReport report = runCheck(check, path, seed, !commandLine.has("in-process"), timeout);
    std::printf("  %-24s %-6s %5.1fs  %s\n", report.name.c_str(), report.passed ? "pass" : "FAIL", report.seconds,
                report.detail.c_str());
    std::fflush(stdout);
    (report.passed ? passed : failed) += 1;
  }
  // An --only name that matches no check leaves both counts at zero; that is a usage error, since
  // "0 failed" would otherwise read as success.
  if (passed + failed == 0) throw UsageError("no check is named \"" + only.value_or("") + "\"");
  if (failed == 0) {
    if (passed == 1) {
      std::printf("\nvalidation: the check passed\n");
    } else {
      std::printf("\nvalidation: all %d checks passed\n", passed);
    }
  } else if (passed + failed == 1) {
    std::printf("\nvalidation: the check FAILED\n");
  } else {
    std::printf("\nvalidation: %d of %d checks FAILED\n", failed, passed + failed);
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace lindrel::tool
