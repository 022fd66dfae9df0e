// lindrel preset save / show: preset and bank files through the adapter's codec. A file is shown
// by applying it to a loaded instance and reading the plug-in's own names and texts back.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "command_support.h"
#include "commands.h"
#include "interruption.h"
#include "output_path.h"
#include "plugin_settings.h"
#include "preset_file.h"
#include "standard_streams.h"
#include "tool_error.h"

namespace lindrel::tool {
namespace {

// The first character sits in the highest byte: 0x4C4D4E4F reads as "LMNO". Bytes that do not
// print as ASCII show as '?', so the quoted ID in the report stays four characters wide.
std::string fourCharacterCode(int32_t id) {
  std::string code;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((static_cast<uint32_t>(id) >> shift) & 0xff);
    code += (c >= 32 && c < 127) ? c : '?';
  }
  return code;
}

// Lists the parameters of whichever program is current, so a caller that wants another program
// must select it first. The texts are collected before the first line is printed, since each row
// is padded to the longest name and display text. The widths count bytes, as printf does when it
// pads, and never fall below 8.
void printParameters(PluginInstance& instance, const char* indent) {
  struct Row {
    std::string name, display, label;
    float value;
  };
  std::vector<Row> rows;
  int nameWidth = 8, displayWidth = 8;
  for (int i = 0; i < instance.numParams(); ++i) {
    // Names are taken as the plug-in gives them, whereas runInfo passes its names through
    // qualifiedParameterNames.
    rows.push_back({instance.parameterName(i), instance.parameterDisplay(i), instance.parameterLabel(i), instance.parameter(i)});
    nameWidth = std::max(nameWidth, static_cast<int>(rows.back().name.size()));
    displayWidth = std::max(displayWidth, static_cast<int>(rows.back().display.size()));
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    std::printf("%s%5zu  %-*s %-*s %-8s %.6g\n", indent, i, nameWidth, rows[i].name.c_str(), displayWidth,
                rows[i].display.c_str(), rows[i].label.c_str(), static_cast<double>(rows[i].value));
  }
}

// The cheap checks come first: the argument count, the kind of file and whether the path can be
// written are settled before the plug-in is loaded. The settings are applied before encoding, so
// the file holds the state they lead to.
int runSave(const std::vector<std::string>& arguments) {
  const auto commandLine =
      parseCommandLine(arguments, {{"plugin"}, {"program"}, {"preset"}, {"set", true, true}});
  if (commandLine.positionals.size() != 1) throw UsageError("preset save needs one FILE.fxp or FILE.fxb");
  const std::string& path = commandLine.positionals[0];
  const PresetKind kind = presetKindOf(path);
  checkCanWrite(path);
  catchInterruptions();
  auto instance = openPlugin(pluginPathFrom(commandLine));
  const std::string settings = applySettings(*instance, settingsFromCommandLine(commandLine));
  // The whole file is built in memory, so a failure while encoding happens before anything is
  // written to the path.
  const std::vector<uint8_t> bytes = encodePresetFile(*instance, kind);
  writeWholeFile(path, bytes);
  // A preset sent into a link to standard output leaves the report to standard error.
  std::fprintf(isStandardOutput(path) ? stderr : stdout, "wrote %s (%s, %zu bytes%s%s)\n", path.c_str(),
               kind == PresetKind::program ? ("program \"" + instance->currentProgramName() + "\"").c_str()
                                           : (std::to_string(instance->numPrograms()) + " programs").c_str(),
               bytes.size(), settings.empty() ? "" : ", ", settings.c_str());
  return 0;
}

// Takes no option but --plugin: what is listed is the file's content as the plug-in reads it, not
// changed by further settings.
int runShow(const std::vector<std::string>& arguments) {
  const auto commandLine = parseCommandLine(arguments, {{"plugin"}});
  if (commandLine.positionals.size() != 1) throw UsageError("preset show needs one FILE.fxp or FILE.fxb");
  const std::string& path = commandLine.positionals[0];
  auto instance = openPlugin(pluginPathFrom(commandLine));
  PresetFile file = readPresetFile(*instance, path);
  // The warning works from the file's own values and has to come before they are handed to the
  // plug-in, as the listing below shows only what the plug-in reports back.
  warnOfValuesOutsideRange(*instance, file);
  applyPresetFile(*instance, file);

  const int32_t id = instance->effect().uniqueID;
  std::printf("file         %s (%s, %ju bytes)\n", path.c_str(), file.kind() == PresetKind::program ? "program" : "bank",
              static_cast<uintmax_t>(std::filesystem::file_size(path)));
  std::printf("plug-in ID   '%s' (%d), %s\n", fourCharacterCode(id).c_str(), id, instance->effectName().c_str());
  // A program file fills one program, so the current one is listed and the bank loop is skipped.
  if (file.kind() == PresetKind::program) {
    std::printf("program      \"%s\"\n\nparameters (%d)\n", instance->currentProgramName().c_str(), instance->numParams());
    printParameters(*instance, "  ");
    return 0;
  }
  const int current = instance->program();
  const auto names = instance->programNames();
  std::printf("programs     %d\n", instance->numPrograms());
  // Parameters can be read for the current program only, so each program is selected in turn.
  // Program p is shown as p + 1, the numbering --program uses, while names is indexed from 0.
  for (int p = 0; p < instance->numPrograms(); ++p) {
    instance->setProgram(p);
    std::printf("\n%4d  \"%s\"\n", p + 1, names[static_cast<size_t>(p)].c_str());
    printParameters(*instance, "    ");
  }
  // Puts back the program that was current once the file had been applied.
  instance->setProgram(current);
  return 0;
}

}  // namespace

// The subcommand must be the first word: with "--plugin X save" the word "--plugin" is taken as
// the command and refused. The words after it go on unchanged to runSave or runShow.
int runPreset(const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw UsageError("preset needs save or show");
  // The empty case has been refused above, so begin() + 1 is at most end(); "save" alone gives an
  // empty list, which runSave rejects for its missing file.
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  if (arguments[0] == "save") return runSave(rest);
  if (arguments[0] == "show") return runShow(rest);
  throw UsageError("unknown preset command \"" + arguments[0] + "\"; use save or show");
}

}  // namespace lindrel::tool
