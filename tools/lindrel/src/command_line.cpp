/*
 * Turns raw arguments into a list of options and a list of positionals, and checks the texts that
 * need a stricter form. The parser knows no command by itself: each command passes its own specs,
 * then looks options up by name in the result. Every malformed input ends in a UsageError.
 */
#include "command_line.h"

#include <cerrno>
#include <cstdlib>

#include "tool_error.h"

namespace lindrel::tool {

bool CommandLine::has(const std::string& name) const {
  for (const auto& option : options) {
    if (option.first == name) return true;
  }
  return false;
}

// Returns the first occurrence; for a repeatable option use values(), which keeps all of them in
// the order given. An option without a value yields an empty string, not nullopt.
std::optional<std::string> CommandLine::value(const std::string& name) const {
  for (const auto& option : options) {
    if (option.first == name) return option.second;
  }
  return std::nullopt;
}

std::vector<std::string> CommandLine::values(const std::string& name) const {
  std::vector<std::string> found;
  for (const auto& option : options) {
    if (option.first == name) found.push_back(option.second);
  }
  return found;
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments, const std::vector<OptionSpec>& specs) {
  CommandLine parsed;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" is shorter than two characters and so counts as a positional, as does anything
    // with a single leading hyphen.
    if (optionsEnded || argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
      parsed.positionals.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = argument.substr(2);
    std::optional<std::string> inlineValue;
    // Splits at the first "=" only: "--set=gain=0.5" gives the name "set" and the value
    // "gain=0.5".
    if (const auto equals = name.find('='); equals != std::string::npos) {
      inlineValue = name.substr(equals + 1);
      name.resize(equals);
    }
    const OptionSpec* option = nullptr;
    for (const auto& candidate : specs) {
      if (candidate.name == name) option = &candidate;
    }
    if (option == nullptr) throw UsageError("unknown option --" + name);
    if (!option->repeatable && parsed.has(name)) throw UsageError("--" + name + " given twice");
    std::string value;
    if (option->takesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < arguments.size()) {
        // Takes the next argument whatever it looks like, even one starting with "--", and
        // advances i so that the loop does not read it again.
        value = arguments[++i];
      } else {
        throw UsageError("--" + name + " needs a value");
      }
    } else if (inlineValue) {
      throw UsageError("--" + name + " takes no value");
    }
    parsed.options.emplace_back(name, value);
  }
  return parsed;
}

long parseInteger(const std::string& text, const std::string& what, long minimum, long maximum) {
  // strtol sets errno on overflow but never clears it, so an older ERANGE would otherwise reject a
  // good number.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The empty text needs its own test: strtol would return 0 with end at the terminator, just as
  // after a complete number.
  if (text.empty() || *end != '\0' || errno == ERANGE) throw UsageError(what + " must be a whole number, not \"" + text + "\"");
  if (value < minimum || value > maximum) {
    throw UsageError(what + " must be from " + std::to_string(minimum) + " to " + std::to_string(maximum) + ", not " + text);
  }
  return value;
}

ParameterAssignment parseParameterAssignment(const std::string& text) {
  const auto equals = text.find('=');
  if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) {
    throw UsageError("--set needs PARAMETER=VALUE, not \"" + text + "\"");
  }
  return {text.substr(0, equals), text.substr(equals + 1)};
}

}  // namespace lindrel::tool
