#pragma once

#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "plugin_instance.h"

namespace lindrel::tool {

// A program to select first, then parameter values to set, in command-line order.
struct PluginSettings {
  std::optional<std::string> program;
  std::vector<ParameterAssignment> assignments;
};

// The settings from --program and --set (or, with a prefix such as "vs-", --vs-program and --vs-set).
PluginSettings settingsFromCommandLine(const CommandLine& commandLine, const std::string& prefix = "");

// Applies the settings and describes them for messages and titles ("program 4 \"Energy drink\",
// 9=0.25"; empty without settings). Throws ToolError for an unknown program or parameter
// before changing anything.
std::string applySettings(PluginInstance& instance, const PluginSettings& settings);

}  // namespace lindrel::tool
