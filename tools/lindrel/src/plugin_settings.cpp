#include "plugin_settings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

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
    warnOfValuesOutsideRange(instance, *preset);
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
    append(assignment.name + "=" + shownValue(instance, assignment.index));
  }
  return description;
}

void warnOfValuesOutsideRange(PluginInstance& instance, const PresetFile& file) {
  for (const auto& line : valuesOutsideRange(file, qualifiedParameterNames(parameterNames(instance)))) {
    std::fprintf(stderr, "lindrel: warning: %s: %s\n", file.path.c_str(), line.c_str());
  }
}

std::string shownValue(PluginInstance& instance, int index) {
  auto trimmed = [](std::string text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
  };
  std::string shown = trimmed(instance.parameterDisplay(index)) + trimmed(instance.parameterLabel(index));
  // A gain reads as one: "+6.00dB", as the tool takes it.
  const bool decibels = shown.size() > 2 && shown.compare(shown.size() - 2, 2, "dB") == 0;
  if (decibels && std::isdigit(static_cast<unsigned char>(shown[0])) && std::strtod(shown.c_str(), nullptr) > 0.0) {
    shown.insert(0, "+");
  }
  if (shown.empty()) {
    char normalised[32];
    std::snprintf(normalised, sizeof normalised, "%g", static_cast<double>(instance.parameter(index)));
    shown = normalised;
  }
  return shown;
}

std::vector<std::string> parameterNames(PluginInstance& instance) {
  std::vector<std::string> names;
  for (int i = 0; i < instance.numParams(); ++i) names.push_back(instance.parameterName(i));
  return names;
}

}  // namespace lindrel::tool
