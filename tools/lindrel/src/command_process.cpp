/*
 * Runs an audio file or standard input through the plug-in and writes the result to a file or a
 * stream. runProcess settles paths, formats and options first, then opens the plug-in, creates the
 * writer and lets renderThroughPlugin pull frames from the reader and push them to the writer.
 * Input from standard input and output to a stream both pass through a scratch folder, so reader
 * and writer work on ordinary files. The output is committed only after rendering ends; warnings
 * and a summary line follow.
 */
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "audio_file.h"
#include "command_support.h"
#include "commands.h"
#include "interruption.h"
#include "output_path.h"
#include "plugin_settings.h"
#include "progress_bar.h"
#include "standard_streams.h"
#include "tool_error.h"

namespace lindrel::tool {
namespace {

std::string decibelsFullScale(float peak) {
  if (peak <= 0.0f) return "-inf dBFS";
  char text[32];
  std::snprintf(text, sizeof text, "%+.2f dBFS", 20.0 * std::log10(static_cast<double>(peak)));
  return text;
}

}  // namespace

int runProcess(const std::vector<std::string>& arguments) {
  const auto commandLine = parseCommandLine(arguments, {{"plugin"},
                                                        {"program"},
                                                        {"preset"},
                                                        {"set", true, true},
                                                        {"block"},
                                                        {"sample-format"},
                                                        {"dither", false},
                                                        {"channels"},
                                                        {"quiet", false}});
  if (commandLine.positionals.size() != 2) throw UsageError("process needs IN and OUT");
  const std::string& inputPath = commandLine.positionals[0];
  const std::string& outputPath = commandLine.positionals[1];
  // Serves the wording of an error only; whether the report must keep off standard output is asked
  // of isStandardOutput further down.
  const bool toStandardOutput = outputPath == "-";
  // A device, pipe or terminal cannot take a file that is written and then renamed over it:
  // the audio is made in a scratch file and then copied into it whole.
  const bool toStream = isStreamOutput(outputPath);
  const bool fromStandardInput = inputPath == "-";
  const int block = static_cast<int>(parseInteger(commandLine.value("block").value_or("512"), "--block", 1, 65536));
  const auto channelsAsked = commandLine.value("channels");
  // 0 stands for "not given" and cannot be typed, because parseInteger accepts only 1 or 2 here.
  const int channelsGiven = channelsAsked ? static_cast<int>(parseInteger(*channelsAsked, "--channels", 1, 2)) : 0;
  const PluginSettings settings = settingsFromCommandLine(commandLine);
  catchInterruptions();

  // Everything that can fail is checked before the output file is created.
  std::optional<TemporaryFolder> scratch;
  if (fromStandardInput || toStream) scratch.emplace();
  std::string readPath = inputPath;
  if (fromStandardInput) {
    readPath = scratch->path() + "/input";
    spoolStandardInput(readPath);
  }
  AudioFileReader reader(readPath, fromStandardInput ? "standard input" : "");
  // Compares the files and not the spelling of the paths, and does so before the writer exists, so
  // the input is still untouched when this is refused.
  if (!fromStandardInput && !toStream && refersToSameFile(inputPath, outputPath)) {
    throw UsageError("the output " + outputPath + " is the input file; give another output path");
  }
  if (!toStream) checkCanWrite(outputPath);
  const AudioFileInfo input = reader.info();
  // An absent --sample-format is passed as empty text, which leaves the choice to the input's
  // format and the output's type.
  const int outputFormat = outputFormatFor(input.format, outputPath, commandLine.value("sample-format").value_or(""));
  const bool dither = commandLine.has("dither");
  // Formats with 0 integer bits are the float ones. 16 and 24 bits pass, while 32 exceeds 24 and
  // is refused along with float.
  if (dither && (integerBits(outputFormat) == 0 || integerBits(outputFormat) > 24)) {
    throw UsageError("--dither is for 8-, 16- and 24-bit output; " + describeFormat(outputFormat) +
                     " keeps every bit of the processing");
  }
  const int channels = channelsGiven != 0 ? channelsGiven : input.channels;
  auto instance = openPlugin(pluginPathFrom(commandLine));
  // Rate and block size are set before the settings are applied and before the render resumes the
  // plug-in.
  instance->setSampleRate(input.sampleRate);
  instance->setBlockSize(block);
  const std::string description = applySettings(*instance, settings);

  std::optional<PendingFile> stream;
  // The stream is opened before the render, so a target that cannot be opened fails before the
  // long work and not after it.
  if (toStream) stream.emplace(outputPath);
  const std::string writePath = toStream ? scratch->path() + "/output" : outputPath;
  AudioFileWriter writer(writePath, input.sampleRate, outputFormat, channels, dither);
  // The bar needs a terminal and more than ten seconds of input: at 44100 Hz, more than 441000
  // frames.
  ProgressBar progress(stderr, "processing", input.frames,
                       isTerminal(stderr) && input.frames > 10 * static_cast<int64_t>(input.sampleRate));
  const int64_t written = renderThroughPlugin(*instance, reader, writer, [&](int64_t done) {
    // An interruption leaves the render as an exception from this callback, so neither commit
    // below is reached.
    throwIfInterrupted();
    progress.update(done);
  });
  progress.finish();
  // The scratch file has to be finished before it is copied into the stream, so this commit comes
  // first and the stream's own commit last.
  writer.commit();
  if (stream) {
    copyFileInto(writePath, stream->descriptor(), toStandardOutput ? "standard output" : outputPath);
    stream->commit();
  }
  const int latency = instance->latency();

  // With the audio on standard output, the report goes to standard error.
  std::FILE* report = isStandardOutput(outputPath) ? stderr : stdout;
  // Either count may exceed what was read, and the larger is reported: with 48000 promised and
  // 44100 read, the warning names both and the render still counts as done.
  if (input.promisedFrames > reader.framesRead() || input.frames > reader.framesRead()) {
    const int64_t promised = std::max(input.promisedFrames, input.frames);
    std::fprintf(stderr, "lindrel: warning: %s is cut short: its header promises %lld frames, it holds %lld; processed "
                 "the %lld there are\n", inputPath.c_str(), static_cast<long long>(promised),
                 static_cast<long long>(reader.framesRead()), static_cast<long long>(reader.framesRead()));
  }
  if (writer.clippedSamples() > 0) {
    // FLAC holds integer samples only: float output means another container.
    const bool flac = describeFormat(outputFormat).compare(0, 4, "FLAC") == 0;
    std::fprintf(stderr, "lindrel: warning: %lld samples clipped at full scale (peak %s); lower the output gain or %s\n",
                 static_cast<long long>(writer.clippedSamples()), decibelsFullScale(writer.peak()).c_str(),
                 flac ? "write float samples to a WAV or AIFF file (FLAC holds no float samples)"
                      : "write float samples (--sample-format float)");
  }
  // --quiet drops this summary alone; the warnings above are printed regardless.
  if (!commandLine.has("quiet")) {
    std::fprintf(report, "%s -> %s: %lld frames at %d Hz, %s, %s%s%s%s; latency %d frames compensated\n",
                 inputPath.c_str(), outputPath.c_str(), static_cast<long long>(written), input.sampleRate,
                 channels == 1 ? "mono" : "stereo", describeFormat(outputFormat).c_str(), dither ? ", dithered" : "",
                 description.empty() ? "" : ", ", description.c_str(), latency);
  }
  return 0;
}

}  // namespace lindrel::tool
