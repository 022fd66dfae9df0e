/*
 * Times how long one plug-in, or two side by side, takes to process a stereo frame of looping
 * noise, and prints the result. Each side is a subject holding one stereo instance or two mono
 * ones, configured and resumed before any timing. All subjects read one noise buffer through one
 * shared offset and write to the same output buffers. They run one untimed round each, then take
 * turns for the timed rounds, whose nanoseconds per frame are reduced to a median and a minimum,
 * and to a ratio when there are two sides.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <random>

#include "command_support.h"
#include "commands.h"
#include "parameter_values.h"
#include "plugin_settings.h"
#include "tool_error.h"

namespace lindrel::tool {
namespace {

// Serves both as the block size announced to each instance and as the frame count of every process
// call, so the two cannot drift apart.
constexpr int kBlock = 512;
constexpr double kRate = 44100.0;
// 86 blocks of 512 are 44032 frames, 0.998 s at 44100 Hz. The noise loop holds 344 blocks, exactly
// four rounds.
constexpr int kBlocksPerRound = 86;  // about one second of audio

// One plug-in under test: a stereo instance, or two mono instances, one per channel.
struct BenchSubject {
  std::string label;
  std::string settings;  // what it runs, in words
  bool ours = false;
  std::vector<std::unique_ptr<PluginInstance>> instances;
  // One entry per timed round; the warm-up round adds none.
  std::vector<double> nanosecondsPerFrame;

  // In the mono pair each instance gets a one-entry channel array that starts at its own channel,
  // so the two calls together make one stereo block and the time per stereo frame stays comparable
  // with a single stereo instance.
  void processBlock(float* const* inputs, float* const* outputs) {
    if (instances.size() == 2) {
      instances[0]->process(&inputs[0], 1, &outputs[0], 1, kBlock);
      instances[1]->process(&inputs[1], 1, &outputs[1], 1, kBlock);
    } else {
      instances[0]->process(inputs, 2, outputs, 2, kBlock);
    }
  }
};

// Opens the module once and creates every instance from it. Rate, block size and settings are in
// place before resume(), so processing starts from the final configuration.
std::unique_ptr<BenchSubject> makeSubject(const std::string& path, const PluginSettings& settings, bool mono) {
  auto subject = std::make_unique<BenchSubject>();
  auto library = PluginModule::open(path);
  for (int i = 0; i < (mono ? 2 : 1); ++i) {
    auto instance = std::make_unique<PluginInstance>(library);
    instance->setSampleRate(kRate);
    instance->setBlockSize(kBlock);
    instance->setOffline(false);
    subject->settings = applySettings(*instance, settings);
    // With no description to quote, the text names the program the instance is on, counted from 1:
    // index 0 reads as program 1.
    if (subject->settings.empty()) {
      subject->settings = "its own current program " + std::to_string(instance->program() + 1) + " \"" +
                          instance->currentProgramName() + "\" (no settings given)";
    }
    instance->resume();
    subject->instances.push_back(std::move(instance));
  }
  subject->ours = isOurEqualiser(*subject->instances[0]);
  subject->label = subject->instances[0]->effectName();
  // A plug-in without a name is shown by its file name: "/a/b/eq.so" gives "eq.so". Without a
  // slash, npos + 1 wraps to 0 and the whole path is kept.
  if (subject->label.empty()) subject->label = path.substr(path.find_last_of('/') + 1);
  if (mono) subject->label += " (2 mono instances)";
  return subject;
}

// Unless told otherwise, our equaliser is timed on its first factory program with every band on,
// not on the flat first program, which would time the bypassed bands only.
std::optional<std::string> busyProgram(const std::string& path) {
  // A separate instance, gone on return, so stepping through programs here does not move the timed
  // instances off theirs.
  PluginInstance instance(PluginModule::open(path));
  if (!isOurEqualiser(instance)) return std::nullopt;
  for (int program = 0; program < instance.numPrograms(); ++program) {
    instance.setProgram(program);
    const bool allOn = std::all_of(std::begin(kOurBandSwitches), std::end(kOurBandSwitches),
                                   [&](int index) { return instance.parameter(index) >= 0.5f; });
    // The result is text counted from 1, so index 1 is returned as "2". The first match ends the
    // search.
    if (allOn) return std::to_string(program + 1);
  }
  return std::nullopt;
}

// A lone assignment counts too, so --set without --program keeps the busy program from being
// chosen.
bool anySettings(const PluginSettings& settings) {
  return settings.program || settings.preset || !settings.assignments.empty();
}

// Sorts its own copy, leaving the caller's rounds in order. An even count averages the middle two:
// 4, 1, 3, 2 gives 2.5. Needs at least one value.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

}  // namespace

int runBench(const std::vector<std::string>& arguments) {
  const auto commandLine = parseCommandLine(arguments, {{"plugin"},
                                                        {"program"},
                                                        {"set", true, true},
                                                        {"mono", false},
                                                        {"vs"},
                                                        {"vs-program"},
                                                        {"vs-set", true, true},
                                                        {"vs-mono", false},
                                                        {"seconds"},
                                                        {"cpu"}});
  if (!commandLine.positionals.empty()) throw UsageError("bench takes no file arguments");
  // Counts seconds of audio per subject, not elapsed time: a fast plug-in finishes 20 rounds much
  // sooner than 20 s.
  const long rounds = parseInteger(commandLine.value("seconds").value_or("20"), "--seconds", 1, 3600);

  const std::string path = pluginPathFrom(commandLine);
  // A side given no settings runs our equaliser's busy program; the second side, when it is our
  // equaliser too, runs whatever the first runs, so that the ratio compares like with like.
  PluginSettings settings = settingsFromCommandLine(commandLine);
  if (!anySettings(settings)) settings.program = busyProgram(path);
  // True when the program came from busyProgram and not from the user, so this has to follow the
  // line that fills it in.
  const bool busyDefault = settings.program.has_value() && !commandLine.has("program");
  const auto cpu = commandLine.value("cpu");
  if (cpu && *cpu != "generic" && *cpu != "sse2" && *cpu != "avx2" && *cpu != "widest")
    throw UsageError("--cpu takes generic, sse2, avx2 or widest");
  std::vector<std::unique_ptr<BenchSubject>> subjects;
  subjects.push_back(makeSubject(path, settings, commandLine.has("mono")));
  // Both instances of a mono pair are switched, and before the warm-up, so no timed block runs on
  // another path.
  if (cpu) {
    for (auto& instance : subjects[0]->instances)
      if (!forceArithmeticPath(*instance, *cpu))
        throw UsageError("--cpu needs our equaliser: " + path + " does not choose its arithmetic path");
  }
  std::string sameSettings;
  if (const auto other = commandLine.value("vs")) {
    PluginSettings otherSettings = settingsFromCommandLine(commandLine, "vs-");
    if (!anySettings(otherSettings)) {
      // The other plug-in is opened briefly just to identify it; makeSubject opens it again for
      // the timing.
      if (subjects[0]->ours && isOurEqualiser(*openPlugin(*other))) {
        otherSettings = settings;
        sameSettings = "the same settings as A";
      } else {
        otherSettings.program = busyProgram(*other);
      }
    }
    subjects.push_back(makeSubject(*other, otherSettings, commandLine.has("vs-mono")));
    // A non-empty sameSettings also tells the final report that both sides do the same work.
    if (!sameSettings.empty()) subjects[1]->settings = sameSettings + ": " + subjects[1]->settings;
  } else if (commandLine.has("vs-set") || commandLine.has("vs-program") || commandLine.has("vs-mono")) {
    // Without --vs there is no second side for these to act on, so they are refused instead of
    // being silently ignored.
    throw UsageError("--vs-set, --vs-program and --vs-mono need --vs PATH");
  }

  // Independent white noise per channel at -6 dBFS peak, four seconds long, played in a loop.
  const size_t noiseFrames = static_cast<size_t>(4 * kRate) / kBlock * kBlock;
  // 4 s is 176400 frames, cut down to 344 whole blocks or 176128 frames, so no block reads past
  // the end and the offset wraps to exactly 0.
  std::vector<float> noise[2];
  // The fixed seed gives repeated runs of the same build the same noise.
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
  for (auto& channel : noise) {
    channel.resize(noiseFrames);
    for (auto& sample : channel) sample = uniform(random);
  }
  std::vector<float> outLeft(kBlock), outRight(kBlock);
  float* outputs[2] = {outLeft.data(), outRight.data()};
  // Carries on from one subject to the next and is not reset between rounds: with two subjects, A
  // plays the first and third quarters of the loop and B the second and fourth.
  size_t offset = 0;
  auto runBlocks = [&](BenchSubject& subject, int blocks) {
    for (int b = 0; b < blocks; ++b) {
      float* inputs[2] = {noise[0].data() + offset, noise[1].data() + offset};
      subject.processBlock(inputs, outputs);
      offset = (offset + kBlock) % noiseFrames;
    }
  };

  for (auto& subject : subjects) runBlocks(*subject, kBlocksPerRound);  // warm caches and glides
  // The subjects take turns round by round, so that a slow spell of the machine hits both.
  for (long round = 0; round < rounds; ++round) {
    for (auto& subject : subjects) {
      const auto start = std::chrono::steady_clock::now();
      runBlocks(*subject, kBlocksPerRound);
      const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
      // Divides by the 44032 frames of a round: 1 ms for a round is about 22.7 ns per frame.
      subject->nanosecondsPerFrame.push_back(elapsed.count() / (kBlocksPerRound * kBlock));
    }
  }

  std::printf("processReplacing, block %d, %g Hz, %ld rounds of %d blocks of noise; median (best) of the rounds\n",
              kBlock, kRate, rounds, kBlocksPerRound);
  std::vector<double> medians, bests;
  for (size_t i = 0; i < subjects.size(); ++i) {
    const BenchSubject& subject = *subjects[i];
    const double ns = median(subject.nanosecondsPerFrame);
    const double best = *std::min_element(subject.nanosecondsPerFrame.begin(), subject.nanosecondsPerFrame.end());
    medians.push_back(ns);
    bests.push_back(best);
    // The factor is a second of wall time over the time needed for 44100 frames: 10 ns per frame
    // gives about 2267.6.
    std::printf("  %-4s %-40s %8.1f (%.1f) ns per stereo frame   real-time factor %7.1f\n", i == 0 ? "A" : "B",
                subject.label.c_str(), ns, best, 1e9 / (ns * kRate));
    std::printf("       runs %s\n", subject.settings.c_str());
    if (busyDefault && i == 0) {
      std::printf("       (the first factory program with all seven bands on; --program picks another)\n");
    }
    // --cpu forces the first side's path; a second side of ours takes its processor's own.
    if (const auto arithmetic = arithmeticPath(*subject.instances[0])) {
      // The i == 0 test keeps the note off side B, and *cpu is read only when the option was
      // given. The temporary string lives until printf returns.
      std::printf("       arithmetic path %s%s\n", arithmetic->c_str(), cpu && i == 0 ? (" (--cpu " + *cpu + ")").c_str() : "");
    }
  }
  if (medians.size() == 2) {
    // Our equaliser on both sides with settings of their own: the ratio is of different work.
    const bool bothOurs = subjects[0]->ours && subjects[1]->ours;
    const bool differ = bothOurs && sameSettings.empty() && subjects[0]->settings != subjects[1]->settings;
    // Above 1 means B is slower: medians of 20 ns for A and 30 ns for B print 1.50.
    std::printf("ratio B/A: %.2f (%.2f) in time per stereo frame%s\n", medians[1] / medians[0], bests[1] / bests[0],
                differ ? ", with different settings on each side" : "");
  }
  return 0;
}

}  // namespace lindrel::tool
