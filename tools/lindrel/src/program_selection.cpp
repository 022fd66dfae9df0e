/*
 * Turns the text a user gives for a program into its 0-based index, trying it as a number first
 * and as a name after that; a text that fits neither ends in a UsageError.
 */
#include "program_selection.h"

#include <algorithm>
#include <cctype>

#include "tool_error.h"

namespace lindrel::tool {
namespace {

bool allDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace

int findProgram(const std::string& selector, const std::vector<std::string>& programNames) {
  const int count = static_cast<int>(programNames.size());
  // At most nine digits, up to 999999999, fit an int, so std::stoi cannot overflow here; longer
  // runs of digits are tried as names. A shorter run is never compared with the names, so a
  // program called "808" is not found by that text.
  if (allDigits(selector) && selector.size() < 10) {
    const int number = std::stoi(selector);
    if (number < 1 || number > count) {
      throw UsageError("unknown program " + selector + ": the plug-in has programs 1 to " + std::to_string(count));
    }
    return number - 1;
  }
  // Exact matches win over case-blind ones; several of either kind need a number instead.
  for (const bool exact : {true, false}) {
    int found = -1;
    for (int i = 0; i < count; ++i) {
      const std::string& name = programNames[static_cast<size_t>(i)];
      if (exact ? name != selector : !equalIgnoringCase(name, selector)) continue;
      if (found >= 0) throw UsageError("program name \"" + selector + "\" is ambiguous: give its number");
      found = i;
    }
    if (found >= 0) return found;
  }
  throw UsageError("unknown program \"" + selector + "\" (see `lindrel info` for the list)");
}

}  // namespace lindrel::tool
