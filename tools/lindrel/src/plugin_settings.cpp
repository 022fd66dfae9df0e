#include "plugin_settings.h"

#include <cstdio>

#include "preset_file.h"
#include "program_selection.h"
#include "tool_error.h"

namespace lindrel::tool {

PluginSettings settingsFromCommandLine(const CommandLine& commandLine, const std::string& prefix) {
  PluginSettings settings;
  settings.program = commandLine.value(prefix + "program");
  settings.preset = commandLine.value(prefix + "preset");
  for (const auto& text : commandLine.values(prefix + "set")) settings.assignments.push_back(parseParameterAssignment(text));
  return settings;
}

std::string applySettings(PluginInstance& instance, const PluginSettings& settings) {
  for (const auto& assignment : settings.assignments) {
    if (assignment.index >= instance.numParams()) {
      throw ToolError("unknown parameter " + std::to_string(assignment.index) + ": the plug-in has parameters 0 to " +
                      std::to_string(instance.numParams() - 1));
    }
  }
  // The file is read and checked whole before anything changes.
  std::optional<PresetFile> preset;
  if (settings.preset) preset = readPresetFile(instance, *settings.preset);
  std::string description;
  auto append = [&description](const std::string& item) { description += (description.empty() ? "" : ", ") + item; };
  auto loadPreset = [&] {
    applyPresetFile(instance, *preset);
    append((preset->kind() == PresetKind::bank ? "bank " : "preset ") + *settings.preset);
  };
  // A bank comes first so that --program picks one of its programs; a program file loads into
  // the program that --program picked.
  const bool bankFirst = preset && preset->kind() == PresetKind::bank;
  if (bankFirst) loadPreset();
  if (settings.program) {
    // Names first: reading them may switch programs, which would undo parameter changes.
    const auto names = instance.programNames();
    const int index = findProgram(*settings.program, names);
    instance.setProgram(index);
    append("program " + std::to_string(index + 1) + " \"" + names[static_cast<size_t>(index)] + "\"");
  }
  if (preset && !bankFirst) loadPreset();
  for (const auto& assignment : settings.assignments) {
    instance.setParameter(assignment.index, assignment.value);
    char item[64];
    std::snprintf(item, sizeof item, "%s%d=%g", description.empty() ? "" : ", ", assignment.index, assignment.value);
    description += item;
  }
  return description;
}

}  // namespace lindrel::tool
