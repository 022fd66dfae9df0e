/*
 * Prints a text report on one VST 2 plug-in: its identity, flags, latency, parameters and
 * programs. runInfo reads the options, opens the plug-in, sets the sample rate, applies the
 * settings and resumes it before querying it for the report. Parameters are gathered into rows
 * first and printed in a second pass, because the column widths depend on the longest texts. The
 * two helpers turn the packed ID and the flag word of the AEffect structure into readable text.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "command_support.h"
#include "commands.h"
#include "parameter_values.h"
#include "plugin_settings.h"
#include "tool_error.h"

namespace lindrel::tool {
namespace {

std::string fourCharacterCode(VstInt32 id) {
  std::string code;
  for (int shift = 24; shift >= 0; shift -= 8) {
    // The cast to unsigned comes before the shift, so an ID with its top bit set is not shifted as
    // a negative number.
    const char c = static_cast<char>((static_cast<uint32_t>(id) >> shift) & 0xff);
    code += (c >= 32 && c < 127) ? c : '?';
  }
  return code;
}

// Names come in the order of the table, not of the bits: a word with the synth and editor bits
// gives "has-editor, synth". Bits that are not in the table are left out, and a word with none of
// the known bits gives "none".
std::string flagNames(VstInt32 flags) {
  struct Flag {
    VstInt32 bit;
    const char* name;
  };
  const Flag known[] = {{effFlagsHasEditor, "has-editor"},         {effFlagsCanMono, "can-mono"},
                        {effFlagsCanReplacing, "can-replace"},     {effFlagsProgramChunks, "program-chunks"},
                        {effFlagsIsSynth, "synth"},                {effFlagsNoSoundInStop, "no-sound-in-stop"},
                        {effFlagsCanDoubleReplacing, "can-double"}};
  std::string text;
  for (const auto& flag : known) {
    if ((flags & flag.bit) != 0) text += (text.empty() ? "" : ", ") + std::string(flag.name);
  }
  return text.empty() ? "none" : text;
}

}  // namespace

int runInfo(const std::vector<std::string>& arguments) {
  const auto commandLine =
      parseCommandLine(arguments, {{"plugin"}, {"program"}, {"preset"}, {"set", true, true}, {"rate"}});
  if (!commandLine.positionals.empty()) throw UsageError("info takes no file arguments");
  const std::string path = pluginPathFrom(commandLine);
  auto instance = openPlugin(path);
  const double rate = static_cast<double>(parseInteger(commandLine.value("rate").value_or("44100"), "--rate", 1000, 768000));
  // The rate goes in before the settings and before resume, so that the latency printed below
  // belongs to this rate.
  instance->setSampleRate(rate);
  const std::string settings = applySettings(*instance, settingsFromCommandLine(commandLine));
  // Plug-ins settle their latency when resumed.
  instance->resume();
  // A reference, not a copy: initialDelay and the other fields are read when they are printed,
  // after the resume above.
  AEffect& effect = instance->effect();

  std::printf("plug-in      %s\n", path.c_str());
  std::printf("name         %s\n", instance->effectName().c_str());
  std::printf("vendor       %s (version %d)\n", instance->vendorString().c_str(),
              static_cast<int>(instance->dispatch(effGetVendorVersion)));
  std::printf("product      %s\n", instance->productString().c_str());
  std::printf("unique ID    '%s' (%d), effect version %d, VST %d\n", fourCharacterCode(effect.uniqueID).c_str(),
              effect.uniqueID, effect.version, static_cast<int>(instance->dispatch(effGetVstVersion)));
  std::printf("category     %d\n", static_cast<int>(instance->dispatch(effGetPlugCategory)));
  std::printf("channels     %d in, %d out\n", effect.numInputs, effect.numOutputs);
  std::printf("flags        %s\n", flagNames(effect.flags).c_str());
  std::printf("latency      %d samples at %g Hz%s%s\n", effect.initialDelay, rate, settings.empty() ? "" : " with ",
              settings.c_str());
  std::printf("tail         %d samples\n", static_cast<int>(instance->dispatch(effGetTailSize)));
  if (const auto arithmetic = arithmeticPath(*instance))
    std::printf("arithmetic   %s on this processor\n", arithmetic->c_str());

  // Texts in quotes, so that a blank one ("   ") shows as what the plug-in reports.
  struct Row {
    std::string name, value, display, label;
  };
  // The loop below indexes this list by parameter number, so it must hold a name for each
  // parameter, in index order.
  const auto names = qualifiedParameterNames(parameterNames(*instance));
  std::vector<Row> rows;
  int nameWidth = 16, displayWidth = 12;
  for (int i = 0; i < effect.numParams; ++i) {
    char value[32];
    std::snprintf(value, sizeof value, "%.4f", static_cast<double>(instance->parameter(i)));
    rows.push_back({names[static_cast<size_t>(i)], value, "\"" + instance->parameterDisplay(i) + "\"",
                    "\"" + instance->parameterLabel(i) + "\""});
    nameWidth = std::max(nameWidth, static_cast<int>(rows.back().name.size()));
    // The quotes count towards the width: a display text of 14 characters widens the column from
    // 12 to 16.
    displayWidth = std::max(displayWidth, static_cast<int>(rows.back().display.size()));
  }
  std::printf("\nparameters (%d) of program %d \"%s\"%s%s\n  %5s  %-*s %-10s %-*s %s\n", effect.numParams,
              instance->program() + 1, instance->currentProgramName().c_str(), settings.empty() ? "" : " with ",
              settings.c_str(), "index", nameWidth, "name", "normalised", displayWidth, "display", "label");
  for (size_t i = 0; i < rows.size(); ++i) {
    std::printf("  %5zu  %-*s %-10s %-*s %s\n", i, nameWidth, rows[i].name.c_str(), rows[i].value.c_str(), displayWidth,
                rows[i].display.c_str(), rows[i].label.c_str());
  }
  instance->suspend();
  const int current = instance->program();
  const auto programs = instance->programNames();
  std::printf("\nprograms (%d, * current)\n", effect.numPrograms);
  // The index counts from 0, as program() does, and is shown from 1, the numbering that --program
  // takes: index 0 prints as 1.
  for (size_t i = 0; i < programs.size(); ++i) {
    std::printf("  %c%4zu  %s\n", static_cast<int>(i) == current ? '*' : ' ', i + 1, programs[i].c_str());
  }
  return 0;
}

}  // namespace lindrel::tool
