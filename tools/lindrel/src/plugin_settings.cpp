#include "plugin_settings.h"

#include <cstdio>

#include "parameter_values.h"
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
  // Every --set is understood before anything changes.
  struct Resolved {
    int index;
    std::string name;
    const std::string* value;
    std::optional<float> normalised;  // numbers now; display texts once the program is chosen
  };
  std::vector<Resolved> resolved;
  if (!settings.assignments.empty()) {
    const auto names = qualifiedParameterNames(parameterNames(instance));
    for (const auto& assignment : settings.assignments) {
      const int index = findParameter(assignment.parameter, names);
      Resolved item{index, names[static_cast<size_t>(index)], &assignment.value, std::nullopt};
      if (parseTypedValue(assignment.value)) {
        item.normalised = normalisedValueFor(instance, index, item.name, assignment.value);
      }
      resolved.push_back(std::move(item));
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
  // A display text is matched after the program is chosen: matching tries values on the
  // parameter of the program in force.
  for (const auto& assignment : resolved) {
    const float value = assignment.normalised
                            ? *assignment.normalised
                            : normalisedValueFor(instance, assignment.index, assignment.name, *assignment.value);
    instance.setParameter(assignment.index, value);
    char item[64];
    std::snprintf(item, sizeof item, "%s%d=%g", description.empty() ? "" : ", ", assignment.index, value);
    description += item;
  }
  return description;
}

std::vector<std::string> parameterNames(PluginInstance& instance) {
  std::vector<std::string> names;
  for (int i = 0; i < instance.numParams(); ++i) names.push_back(instance.parameterName(i));
  return names;
}

}  // namespace lindrel::tool
