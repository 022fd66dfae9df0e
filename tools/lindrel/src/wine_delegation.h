// A Windows plug-in (.dll) given to the Linux tool: info, validate and bench hand the whole
// command to lindrel.exe under Wine.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lindrel::tool {

// The lindrel.exe to run when the command names a .dll plug-in (--plugin or --vs); empty when
// it names none. Throws ToolError when it does but the command or lindrel.exe is not there.
std::optional<std::string> windowsToolFor(const std::string& command, const std::vector<std::string>& arguments);

// Replaces this process by `wine TOOL COMMAND ARGUMENTS...`, with absolute file paths written as
// Wine's drive Z: sees them. Returns only on failure, by throwing ToolError.
int runUnderWine(const std::string& tool, const std::string& command, const std::vector<std::string>& arguments);

}  // namespace lindrel::tool
