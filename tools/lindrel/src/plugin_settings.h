#pragma once

#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "plugin_instance.h"

namespace lindrel::tool {

// A bank file to load first, then a program to select, then a preset file to load into it, then
// parameter values to set, in command-line order.
struct PluginSettings {
  std::optional<std::string> program;
  std::optional<std::string> preset;
  std::vector<ParameterAssignment> assignments;
};

// The settings from --program, --preset and --set (or, with a prefix such as "vs-", --vs-program ...).
PluginSettings settingsFromCommandLine(const CommandLine& commandLine, const std::string& prefix = "");

// Applies the settings and describes them for messages and titles ("program 4 \"Energy drink\",
// preset warm.fxp, 9=0.25"; empty without settings). Throws ToolError for an unknown parameter or a
// refused preset file before changing anything, and for an unknown program or a value out of range.
std::string applySettings(PluginInstance& instance, const PluginSettings& settings);

// Every parameter's name as the plug-in gives it.
std::vector<std::string> parameterNames(PluginInstance& instance);

}  // namespace lindrel::tool
