/*
 * Renders one generated test signal through a handful of a plug-in's programs and leaves the
 * results in a folder. The folder is checked before the plug-in is opened, then the input signal
 * is written. One plug-in instance is reused for all programs: each is selected, rendered to a WAV
 * file, measured and plotted to a PNG. The measured curves are also collected, and a last plot
 * shows them together.
 */
#include <sndfile.h>

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "audio_file.h"
#include "command_support.h"
#include "commands.h"
#include "demo_signal.h"
#include "interruption.h"
#include "response_measurement.h"
#include "tool_error.h"

namespace lindrel::tool {
namespace {

// The plug-in, the generated signal and the written files all take their rate from here and have
// to agree, or pitch and measured frequencies would shift.
constexpr int kDemoRate = 44100;
constexpr int kDemoFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_24;

// Factory programs whose curves differ from each other and from flat by several dB within the
// audible range (boosts, a cut, a notch, band limits), where the plug-in has them. Flat programs
// would give files identical to the input.
const char* const kDemoPrograms[] = {"Loudness",  "Bass Boost",     "Kick contour",
                                     "Notched 2", "Headphones out", "Plastic speaker 2"};

struct Colour {
  double red, green, blue;
};
// Eight colours cover the at most six programs chosen below; a longer list would start again from
// the first through the modulo.
constexpr Colour kPalette[] = {{0.10, 0.35, 0.75}, {0.85, 0.35, 0.10}, {0.15, 0.60, 0.25}, {0.60, 0.20, 0.65},
                               {0.80, 0.65, 0.05}, {0.10, 0.60, 0.65}, {0.50, 0.50, 0.50}, {0.75, 0.15, 0.35}};

// Each run of other characters becomes one hyphen, with none at either end: "Notched 2" gives
// "notched-2". A name with no letters or digits gives "program". The unsigned char matters because
// isalnum and tolower are undefined for negative values.
std::string slug(const std::string& name) {
  std::string text;
  for (const unsigned char c : name) {
    if (std::isalnum(c)) {
      text += static_cast<char>(std::tolower(c));
    } else if (!text.empty() && text.back() != '-') {
      text += '-';
    }
  }
  while (!text.empty() && text.back() == '-') text.pop_back();
  return text.empty() ? "program" : text;
}

// The commit comes last, so an exception while writing leaves an existing file at the path as it
// was.
void writeSignal(const std::string& path, const StereoSignal& signal) {
  AudioFileWriter writer(path, kDemoRate, kDemoFormat);
  writer.write(signal.left.data(), signal.right.data(), signal.frames());
  writer.commit();
}

// Makes the output folder (and its parents) or takes the one there is, and refuses before any work
// what cannot be written into.
void prepareFolder(const std::string& folder) {
  if (folder == "-") throw UsageError("demo writes several files into a folder; --out takes a folder, not -");
  // Two codes, so that the later checks cannot overwrite the reason create_directories failed.
  // Success is judged by whether a folder is there afterwards.
  std::error_code error, ignored;
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, ignored)) {
    // A file, a pipe or a link that leads nowhere stands where the folder would be.
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, ignored))) {
      throw ToolError("cannot write into " + folder + ": it is not a folder");
    }
    throw ToolError("cannot create the folder " + folder + (error ? ": " + error.message() : ""));
  }
  // A folder that already existed may still refuse new files, which create_directories does not
  // reveal.
  if (access(folder.c_str(), W_OK) != 0) {
    throw ToolError("cannot write into " + folder + ": the folder is not writable (" + std::strerror(errno) + ")");
  }
}

}  // namespace

int runDemo(const std::vector<std::string>& arguments) {
  const auto commandLine = parseCommandLine(arguments, {{"plugin"}, {"out"}});
  if (!commandLine.positionals.empty()) throw UsageError("demo takes no file arguments; use --out DIR");
  const std::string folder = commandLine.value("out").value_or("out");
  prepareFolder(folder);
  catchInterruptions();

  const std::string pluginPath = pluginPathFrom(commandLine);
  auto instance = openPlugin(pluginPath);
  instance->setSampleRate(kDemoRate);
  instance->setBlockSize(512);
  const auto names = instance->programNames();
  // Indices follow the order of kDemoPrograms, not the plug-in's own, and a name that occurs twice
  // is taken at its first place.
  std::vector<int> programs;
  for (const char* wanted : kDemoPrograms) {
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == wanted) {
        programs.push_back(static_cast<int>(i));
        break;
      }
    }
  }
  // Another plug-in: its first few programs.
  if (programs.empty()) {
    // Takes at most four. A plug-in that lists no programs leaves this empty, and then the input
    // is the only file written.
    for (int i = 0; i < std::min<int>(4, static_cast<int>(names.size())); ++i) programs.push_back(i);
  }

  std::printf("demo with %s (%s)\n", instance->effectName().c_str(), pluginPath.c_str());
  const StereoSignal signal = makeDemoSignal(kDemoRate);
  const std::string inputPath = folder + "/demo-input.wav";
  writeSignal(inputPath, signal);
  std::printf("  %-40s the input: 3 s pink noise, 6 s sine sweep 20 Hz to 20 kHz\n", inputPath.c_str());

  // Stays null until a program has been plotted, which is how the end of the function knows
  // whether there is anything to combine.
  const std::vector<double>* frequencies = nullptr;
  MeasuredResponse overview;
  for (size_t n = 0; n < programs.size(); ++n) {
    const int program = programs[n];
    const std::string& name = names[static_cast<size_t>(program)];
    char prefix[16];
    // Index 2 gives "03-". The number keeps file names apart even when two programs have the same
    // slug, and 16 bytes hold the largest int with its hyphen.
    std::snprintf(prefix, sizeof prefix, "%02d-", program + 1);
    const std::string stem = folder + "/" + prefix + slug(name);

    instance->setProgram(program);
    MemorySource source(signal);
    AudioFileWriter writer(stem + ".wav", kDemoRate, kDemoFormat);
    // The callback lets an interruption throw out of the render; the writer is then dropped
    // uncommitted and no partial WAV appears under the final name.
    renderThroughPlugin(*instance, source, writer, [](int64_t) { throwIfInterrupted(); });
    writer.commit();

    MeasuredResponse response = measureResponse(*instance);
    const Colour colour = kPalette[n % std::size(kPalette)];
    // A reference, so the colours set through it reach both this program's plot and the copy kept
    // for the combined one. There must be at least one curve.
    ResponseCurve& main = response.curves.front();
    main.red = colour.red;
    main.green = colour.green;
    main.blue = colour.blue;
    const std::string title = instance->effectName() + ": program " + std::to_string(program + 1) + " \"" + name + "\"";
    drawResponsePlot(stem + ".png", title, response.frequencies, response.curves);
    std::printf("  %-40s program %d \"%s\", processed\n", (stem + ".wav").c_str(), program + 1, name.c_str());
    std::printf("  %-40s its magnitude response\n", (stem + ".png").c_str());

    overview.frequencies = response.frequencies;
    overview.curves.push_back(main);
    // Only the copy is renamed, since the combined plot has to tell programs apart by label.
    overview.curves.back().label = name;
    frequencies = &overview.frequencies;
  }
  if (frequencies != nullptr) {
    const std::string path = folder + "/responses.png";
    drawResponsePlot(path, instance->effectName() + ": factory programs", *frequencies, overview.curves);
    std::printf("  %-40s all of them in one plot\n", path.c_str());
  }
  return 0;
}

}  // namespace lindrel::tool
