#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lindrel::tool {

struct OptionSpec {
  std::string name;  // without the leading "--"
  bool takesValue = true;
  bool repeatable = false;
};

// Options in the order given, and the positional arguments.
struct CommandLine {
  std::vector<std::string> positionals;
  std::vector<std::pair<std::string, std::string>> options;

  bool has(const std::string& name) const;
  std::optional<std::string> value(const std::string& name) const;
  std::vector<std::string> values(const std::string& name) const;
};

// Accepts "--name value" and "--name=value"; "--" ends the options. Throws UsageError on an
// unknown option, a missing value or a repeated single option.
CommandLine parseCommandLine(const std::vector<std::string>& arguments, const std::vector<OptionSpec>& specs);

// "PARAMETER=VALUE" split at the first "=": the parameter by index or name and its value as
// written, both resolved against the plug-in later.
struct ParameterAssignment {
  std::string parameter;
  std::string value;
};
ParameterAssignment parseParameterAssignment(const std::string& text);

// A whole decimal number within [minimum, maximum]; `what` names it in the error.
long parseInteger(const std::string& text, const std::string& what, long minimum, long maximum);

}  // namespace lindrel::tool
