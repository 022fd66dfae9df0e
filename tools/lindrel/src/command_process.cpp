#include <cstdio>

#include "audio_file.h"
#include "command_support.h"
#include "commands.h"
#include "output_path.h"
#include "plugin_settings.h"
#include "progress_bar.h"
#include "tool_error.h"

namespace lindrel::tool {

int runProcess(const std::vector<std::string>& arguments) {
  const auto commandLine = parseCommandLine(
      arguments, {{"plugin"}, {"program"}, {"preset"}, {"set", true, true}, {"block"}, {"sample-format"}, {"quiet", false}});
  if (commandLine.positionals.size() != 2) throw UsageError("process needs IN and OUT");
  const std::string& inputPath = commandLine.positionals[0];
  const std::string& outputPath = commandLine.positionals[1];
  const int block = static_cast<int>(parseInteger(commandLine.value("block").value_or("512"), "--block", 1, 65536));
  const PluginSettings settings = settingsFromCommandLine(commandLine);

  // Everything that can fail is checked before the output file is created.
  AudioFileReader reader(inputPath);
  if (refersToSameFile(inputPath, outputPath)) {
    throw ToolError("the output " + outputPath + " is the input file; give another output path");
  }
  const AudioFileInfo input = reader.info();
  const int outputFormat = outputFormatFor(input.format, outputPath, commandLine.value("sample-format").value_or(""));
  auto instance = openPlugin(pluginPathFrom(commandLine));
  instance->setSampleRate(input.sampleRate);
  instance->setBlockSize(block);
  const std::string description = applySettings(*instance, settings);

  AudioFileWriter writer(outputPath, input.sampleRate, outputFormat);
  ProgressBar progress(stderr, "processing", input.frames,
                       isTerminal(stderr) && input.frames > 10 * static_cast<int64_t>(input.sampleRate));
  const int64_t written = renderThroughPlugin(*instance, reader, writer, [&](int64_t done) { progress.update(done); });
  progress.finish();
  writer.commit();
  const int latency = instance->latency();

  if (!commandLine.has("quiet")) {
    std::printf("%s -> %s: %lld frames at %d Hz, %s%s%s; latency %d frames compensated\n", inputPath.c_str(),
                outputPath.c_str(), static_cast<long long>(written), input.sampleRate, describeFormat(outputFormat).c_str(),
                description.empty() ? "" : ", ", description.c_str(), latency);
  }
  return 0;
}

}  // namespace lindrel::tool
