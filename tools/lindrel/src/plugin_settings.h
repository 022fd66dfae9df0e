#pragma once

#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "plugin_instance.h"
#include "preset_file.h"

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
// preset warm.fxp, Output=+12.00dB"; empty without settings). Throws before changing anything:
// UsageError for an unknown parameter, ToolError for a refused preset file; later, UsageError for
// an unknown program or a value out of range. Warns of preset values outside 0 to 1 and of unit
// values beyond a knob's range.
std::string applySettings(PluginInstance& instance, const PluginSettings& settings);

// Warns on standard error of each value of the file outside 0 to 1.
void warnOfValuesOutsideRange(PluginInstance& instance, const PresetFile& file);

// A parameter's value as the plug-in shows it, with its label ("+12.00dB", "1.20kHz", "VintLim");
// the normalised value where the plug-in shows nothing.
std::string shownValue(PluginInstance& instance, int index);

// Every parameter's name as the plug-in gives it.
std::vector<std::string> parameterNames(PluginInstance& instance);

}  // namespace lindrel::tool
