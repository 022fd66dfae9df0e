/*
 * Measures the plug-in's frequency response once and writes it as a plot, a table or both.
 * runResponse first rejects output choices that conflict or cannot be written, then sets up the
 * plug-in and passes the one measurement to each writer asked for. sameFileName serves the
 * conflict check.
 */
#include <cstdio>
#include <filesystem>

#include "command_support.h"
#include "commands.h"
#include "output_path.h"
#include "plugin_settings.h"
#include "response_measurement.h"
#include "tool_error.h"

namespace lindrel::tool {
namespace {

// Whether two outputs, either of which may not exist yet, are one file once links are followed.
bool sameFileName(const std::string& first, const std::string& second) {
  auto resolved = [](const std::string& path) {
    // Errors go into this code instead of being thrown, and weakly_canonical accepts a path whose
    // last parts do not exist yet. "plots/../a.png" and "a.png" therefore compare equal before
    // either is written.
    std::error_code ignored;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(followLinks(path), ignored), ignored);
  };
  return resolved(first) == resolved(second);
}

}  // namespace

int runResponse(const std::vector<std::string>& arguments) {
  const auto commandLine = parseCommandLine(
      arguments, {{"plugin"}, {"program"}, {"preset"}, {"set", true, true}, {"png"}, {"csv"}, {"rate"}, {"block"}, {"title"}});
  if (!commandLine.positionals.empty()) throw UsageError("response takes no file arguments; use --png FILE or --csv FILE");
  const auto png = commandLine.value("png");
  const auto csv = commandLine.value("csv");
  if (!png && !csv) throw UsageError("response needs --png FILE, --csv FILE or both");
  if (png && *png == "-" && csv && *csv == "-") throw UsageError("--png and --csv cannot both go to standard output (-)");
  // One file for both would keep only the table.
  if (png && csv && !isStreamOutput(*png) && sameFileName(*png, *csv)) {
    throw UsageError("--png and --csv both name " + *csv + "; give each its own file");
  }
  // Both paths are checked before the measurement, so a bad --csv path is reported before the
  // picture is written.
  for (const auto& output : {png, csv}) {
    if (output) checkCanWrite(*output);
  }
  // With a picture or table on standard output, what was written is said on standard error.
  std::FILE* report = (png && isStandardOutput(*png)) || (csv && isStandardOutput(*csv)) ? stderr : stdout;
  // Kept as an integer because the title prints it through std::to_string: 48000 gives "(48000
  // Hz)", where a double would add decimals.
  const auto rate = parseInteger(commandLine.value("rate").value_or("44100"), "--rate", 8000, 768000);
  const int block = static_cast<int>(parseInteger(commandLine.value("block").value_or("512"), "--block", 1, 65536));

  auto instance = openPlugin(pluginPathFrom(commandLine));
  instance->setSampleRate(static_cast<double>(rate));
  instance->setBlockSize(block);
  const std::string settings = applySettings(*instance, settingsFromCommandLine(commandLine));
  const MeasuredResponse response = measureResponse(*instance);

  if (png) {
    std::string title = commandLine.value("title").value_or(instance->effectName());
    // The settings are added to the default title only. A title given by the user stands as typed,
    // apart from the rate added to either.
    if (!commandLine.has("title") && !settings.empty()) title += ", " + settings;
    drawResponsePlot(*png, title + " (" + std::to_string(rate) + " Hz)", response.frequencies, response.curves);
    std::fprintf(report, "wrote %s\n", png->c_str());
  }
  if (csv) {
    writeResponseCsv(*csv, response.frequencies, response.curves);
    std::fprintf(report, "wrote %s\n", csv->c_str());
  }
  return 0;
}

}  // namespace lindrel::tool
