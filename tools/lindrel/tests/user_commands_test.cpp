// The tool as a user meets it: parameters by name and unit, output types, standard streams,
// clipping, dither, cut-short files, interruption, help, and .dll plug-ins handed to Wine.
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "audio_fixture.h"
#include "temporary_folder.h"
#include "tool_runner.h"

// Exercises the tool as typed by a user, checking exit codes, messages and the files that result.
// Most tests go through runTool; those needing pipes or redirections use runShell, and the
// interruption test starts the process itself because it needs its process id. Tests that name
// real parameters and programs use LINDREL_ORVIK_PLUGIN and are compiled only where that is
// defined, while the others use the small test plug-in. Surroundings such as DISPLAY, PATH and the
// Windows tool's location are set for each run through the environment, so the test process keeps
// its own unchanged.
extern char** environ;

namespace {

const std::string kPlugin = LINDREL_TEST_PLUGIN;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The info line of one parameter ("     23  Middle Gain ...").
std::string parameterLine(const std::string& info, int index) {
  // The prefix rebuilds the start of an info line: two spaces, the index right-aligned in five
  // columns, two more spaces. Index 23 gives five spaces, the number and two spaces, nine
  // characters in all.
  std::istringstream lines(info);
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "  %5d  ", index);
  for (std::string line; std::getline(lines, line);) {
    // Compared at the start of the line only, so the same number inside a value or name does not
    // match. If no line fits, the result is empty, and a search for a non-empty text in it fails.
    if (line.compare(0, std::strlen(prefix), prefix) == 0) return line;
  }
  return {};
}

// A shell command line, for pipes and redirections; both streams of the tool are captured.
ToolRun runShell(const std::string& command) {
  // Keeps its exit code of -1 when the shell cannot be started, the same value as for a shell
  // ended by a signal.
  ToolRun run;
  // The added redirection applies only to the last command of the line. In a pipeline that ends in
  // the tool it captures the tool's messages, but a command that already redirects its standard
  // output needs parentheses, or the messages would follow it into the file.
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  // This is the shell's exit status, which for a pipeline is that of its last command.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

float largestMagnitude(const AudioFile& audio) {
  // Covers the samples of all channels together and gives 0 for a file without samples.
  float peak = 0.0f;
  for (const float sample : audio.samples) peak = std::max(peak, std::fabs(sample));
  return peak;
}

#ifdef LINDREL_ORVIK_PLUGIN
TEST(LindrelParameters, NamesAndUnitsGoThroughThePluginsOwnRules) {
  struct Case {
    const char* set;
    int index;
    const char* display;
  };
  // A number with a unit is converted by the parameter's own rule, and so is a Q, which has no
  // unit. A bare number for a parameter that has a unit is the normalised value: Output=0.75 shows
  // 6.00dB, where a straight line from -24 to +24 would give 12. The table also covers a sign, 1k2
  // for 1.2 kHz, and names and choices in another case.
  const Case cases[] = {
      {"Middle Gain=+6dB", 23, "\"6.00dB\""},      {"highcut freq=2.5kHz", 33, "\"2.50kHz\""},
      {"Middle Freq=1k2", 21, "\"1.20kHz\""},      {"LowCut Q=0.71", 10, "\"0.71\""},
      {"LowCut Q=0.35", 10, "\"0.35\""},           {"Range=100%", 5, "\"100%\""},
      {"Output=-3dB", 7, "\"-3.00dB\""},           {"Output=0.75", 7, "\"6.00dB\""},
      {"LimSat=VintLim", 6, "\"VintLim\""},       {"limsat=sathard", 6, "\"SatHard\""},
      {"HighCut FltType=24dB/oct", 35, "\"24dB/oct\""}, {"Middle=on", 20, "\"On   \""},
      {"7=0.25", 7, "\"-6.00dB\""},               {"LowShlf Freq=20Hz", 13, "\"20Hz\""},
  };
  for (const auto& c : cases) {
    const ToolRun run = runTool({"info", "--plugin", LINDREL_ORVIK_PLUGIN, "--set", c.set});
    ASSERT_EQ(run.exitCode, 0) << c.set << ": " << run.output;
    // Looks at the line of the expected index only, so a name matched to the wrong parameter fails
    // even if the same text appears elsewhere.
    EXPECT_TRUE(contains(parameterLine(run.output, c.index), c.display))
        << c.set << ": " << parameterLine(run.output, c.index);
  }
}

TEST(LindrelParameters, UnknownNamesAndValuesOutOfRangeNameTheRange) {
  struct Case {
    const char* set;
    const char* message;
  };
  // The cases fall into three groups: a value the parameter does not accept, a unit that is not
  // its own, and a name or number that is unknown. Middle Gain=6 has no unit, so it is read as a
  // normalised value and refused for being above 1. Freq is only part of names such as Middle
  // Freq, and that is not enough to select one. Parameters run from 0 to 36, so 37 is the first
  // unknown number.
  const Case cases[] = {
      {"Middle Gain=+40dB", "Middle Gain takes -24dB to +24dB, not +40dB"},
      {"LowShlf Q=0.3", "LowShlf Q takes 0.354 to 1.41, not 0.3"},
      {"Middle Freq=10Hz", "Middle Freq takes 20Hz to 20kHz, not 10Hz"},
      {"Middle Gain=6Hz", "Middle Gain takes -24dB to +24dB or a normalised value from 0 to 1"},
      {"Middle Gain=6", "normalised values are from 0 to 1 (or -24dB to +24dB with the unit written)"},
      {"LowCut Q=3", "LowCut Q takes 0.354 to 1.41"},
      {"Treble=0.5", "unknown parameter \"Treble\": parameters are numbered 0 to 36"},
      {"37=0.5", "unknown parameter 37"},
      {"Freq=1kHz", "unknown parameter \"Freq\""},
      {"LimSat=Fuzz", "LimSat takes Thru, VintLim, LimSoft, LimHard, DynSoft, DynHard, SatSoft, SatHard or a normalised"},
      {"ResetAll=now", "ResetAll takes a normalised value"},
      {"FAT=yes", "FAT takes on, off or a normalised value from 0 to 1, not \"yes\""},
      {"Middle Freq=high", "Middle Freq takes a normalised value from 0 to 1 or 20Hz to 20kHz, not \"high\""},
  };
  for (const auto& c : cases) {
    const ToolRun run = runTool({"info", "--plugin", LINDREL_ORVIK_PLUGIN, "--set", c.set});
    // A bad setting is a mistake on the command line, hence 2 and not 1.
    EXPECT_EQ(run.exitCode, 2) << c.set;
    EXPECT_TRUE(contains(run.output, c.message)) << c.set << ": " << run.output;
  }
}

// The plug-in's rules reach a little past its knobs, and its own factory programs go there: such a
// value is taken as the rule gives it, with a warning naming the knob's range.
TEST(LindrelParameters, ValuesPastAKnobsRangeAreTakenWithAWarning) {
  struct Case {
    const char* set;
    int index;
    const char* line;     // the value as info shows it
    const char* warning;  // empty: none
  };
  // Values outside the knob are not pulled back to its ends: Q 1.51 is stored as 1.0234 and Q 0.35
  // as -0.0073. Both 0.35 and 0.354 are displayed as 0.35, so the stored value is what tells them
  // apart. The last two cases lie at the edges of the range and must bring no warning.
  const Case cases[] = {
      {"HghShlf Q=1.51", 30, "1.0234     \"1.51\"", "HghShlf Q 1.51 lies outside the knob's range, 0.354 to 1.41"},
      {"LowCut Q=0.35", 10, "-0.0073    \"0.35\"", "LowCut Q 0.35 lies outside the knob's range, 0.354 to 1.41"},
      {"Output=+30dB", 7, "\"30.00dB\"", "Output +30dB lies outside the knob's range, -24dB to +24dB"},
      {"Output=+24dB", 7, "1.0000     \"24.00dB\"", ""},
      {"LowCut Q=0.354", 10, "0.0009     \"0.35\"", ""},
  };
  for (const auto& c : cases) {
    const ToolRun run = runTool({"info", "--plugin", LINDREL_ORVIK_PLUGIN, "--set", c.set});
    ASSERT_EQ(run.exitCode, 0) << c.set << ": " << run.output;
    EXPECT_TRUE(contains(parameterLine(run.output, c.index), c.line)) << c.set << ": " << parameterLine(run.output, c.index);
    if (*c.warning != '\0') {
      EXPECT_TRUE(contains(run.output, std::string("lindrel: warning: ") + c.warning)) << c.set << ": " << run.output;
    } else {
      // Looks for the bare word, so a warning about anything else fails the case too.
      EXPECT_FALSE(contains(run.output, "warning")) << c.set << ": " << run.output;
    }
  }
  // What --set takes is what the factory program holds.
  const ToolRun program = runTool({"info", "--plugin", LINDREL_ORVIK_PLUGIN, "--program", "21"});
  // The same index and text as in the first case above, this time from the stored program and not
  // from --set.
  EXPECT_TRUE(contains(parameterLine(program.output, 30), "1.0234     \"1.51\"")) << parameterLine(program.output, 30);
}

// Both sides of a comparison run the same settings when both are our equaliser, and say so.
TEST(LindrelBench, OurEqualiserAgainstItselfRunsTheSameSettings) {
  // Neither side is given a program or a setting, so this covers what bench chooses by itself and
  // whether side B follows side A.
  ToolRun run = runTool({"bench", "--plugin", LINDREL_ORVIK_PLUGIN, "--vs", LINDREL_ORVIK_PLUGIN, "--seconds", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The newline in the expected text makes sure that nothing follows the program's name on that
  // line.
  EXPECT_TRUE(contains(run.output, "runs program 19 \"Telephone\"\n")) << run.output;
  EXPECT_TRUE(contains(run.output, "runs the same settings as A: program 19 \"Telephone\"")) << run.output;
  EXPECT_FALSE(contains(run.output, "different settings")) << run.output;

  // Each side now has a choice of its own, a changed parameter for A and a program for B, so the
  // report has to describe them separately and point out the difference.
  run = runTool({"bench", "--plugin", LINDREL_ORVIK_PLUGIN, "--set", "Output=+12dB", "--vs", LINDREL_ORVIK_PLUGIN,
                 "--vs-program", "1", "--seconds", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "runs Output=+12.00dB")) << run.output;
  EXPECT_TRUE(contains(run.output, "runs program 1 \"Default\"")) << run.output;
  EXPECT_TRUE(contains(run.output, "with different settings on each side")) << run.output;
}

TEST(LindrelEdit, SaysPlainlyWhenThereIsNoDisplay) {
  // An empty DISPLAY has to be treated like one that is not set, as the expected message shows.
  const ToolRun run = runTool({"edit", "--plugin", LINDREL_ORVIK_PLUGIN}, {{"DISPLAY", ""}});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(contains(run.output, "no display: DISPLAY is not set")) << run.output;
  EXPECT_FALSE(contains(run.output, "$DISPLAY")) << run.output;
}

// The width in a PNG's header chunk.
uint32_t pngWidth(const std::string& path) {
  const std::string bytes = readText(path);
  // Up to the end of the size fields a PNG has 24 bytes: the signature takes 8, the chunk length
  // and type 4 each, then width and height 4 each. A shorter or empty file gives 0, which fails
  // the comparisons with 1000.
  if (bytes.size() < 24) return 0;
  uint32_t width = 0;
  // The width is stored with its highest byte first: 00 00 03 E8 becomes 3 * 256 + 232 = 1000.
  // Without the cast a byte such as E8 could be negative and spoil the bits above it.
  for (int i = 16; i < 20; ++i) width = (width << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
  return width;
}

TEST(LindrelDemo, EveryProgramChangesTheSoundAndTheLegendSitsBesideThePlot) {
  TemporaryFolder folder;
  const ToolRun run = runTool({"demo", "--plugin", LINDREL_ORVIK_PLUGIN, "--out", folder.path().string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const AudioFile input = readFile(folder.file("demo-input.wav"));
  double inputEnergy = 0.0;
  // The sum of squares is the yardstick for the change each program must make.
  for (const float sample : input.samples) inputEnergy += static_cast<double>(sample) * sample;
  int programs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    // Passes over the pictures and the unprocessed input, leaving the processed sound files.
    if (entry.path().extension() != ".wav" || name == "demo-input.wav") continue;
    const AudioFile processed = readFile(entry.path().string());
    // Has to stop the test on a mismatch, because the loop below uses one index for both vectors.
    ASSERT_EQ(processed.samples.size(), input.samples.size()) << name;
    double difference = 0.0;
    for (size_t i = 0; i < input.samples.size(); ++i) {
      const double d = static_cast<double>(processed.samples[i]) - input.samples[i];
      // For a plain gain of 0.9 every difference is a tenth of the sample, and the sum is 0.01 of
      // the input's energy, exactly the limit that must be exceeded.
      difference += d * d;
    }
    // At least -20 dB of change: no flat program whose file is its input again.
    EXPECT_GT(difference, 0.01 * inputEnergy) << name;
    // Each sound file has a picture of the same name beside it. The path is copied first because
    // replace_extension changes the object it is called on.
    EXPECT_EQ(pngWidth(std::filesystem::path(entry.path()).replace_extension(".png").string()), 1000u) << name;
    ++programs;
  }
  // Guards against a demo that writes few or no programs, for which the loop would have nothing to
  // fail on.
  EXPECT_GE(programs, 4);
  EXPECT_GT(pngWidth(folder.file("responses.png")), 1000u) << "the legend widens the picture instead of covering curves";
}

TEST(LindrelInfo, ShowsNormalisedValuesAndBlankTextsAsTheyAre) {
  const ToolRun run = runTool({"info", "--plugin", LINDREL_ORVIK_PLUGIN, "--program", "Telephone"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "of program 19 \"Telephone\"")) << run.output;
  // The plug-in's text for this parameter is three spaces, and they must appear between the quotes
  // unchanged.
  EXPECT_TRUE(contains(parameterLine(run.output, 36), "Scale            0.5000     \"   \"")) << run.output;
  EXPECT_TRUE(contains(parameterLine(run.output, 20), "Middle           1.0000")) << run.output;
}

// info names the path the processor takes; bench --cpu forces one, which the plug-in confirms (sse2
// is there on every x86 processor), and refuses what no plug-in path is called, or another plug-in.
TEST(LindrelBench, CpuForcesAnArithmeticPathOfOurEqualiserOnly) {
  // No path is forced here, so info reports the one chosen for the machine running the test; only
  // the end of that line can be known in advance.
  const ToolRun info = runTool({"info", "--plugin", LINDREL_ORVIK_PLUGIN});
  ASSERT_EQ(info.exitCode, 0) << info.output;
  EXPECT_TRUE(contains(info.output, " on this processor\n")) << info.output;
  const ToolRun forced = runTool({"bench", "--plugin", LINDREL_ORVIK_PLUGIN, "--cpu", "sse2", "--seconds", "1"});
  ASSERT_EQ(forced.exitCode, 0) << forced.output;
  EXPECT_TRUE(contains(forced.output, "arithmetic path sse2 (--cpu sse2)")) << forced.output;
  // Refused as a command-line error, with the accepted names listed, so no measuring time is
  // given.
  const ToolRun unknown = runTool({"bench", "--plugin", LINDREL_ORVIK_PLUGIN, "--cpu", "avx9"});
  EXPECT_EQ(unknown.exitCode, 2) << unknown.output;
  EXPECT_TRUE(contains(unknown.output, "--cpu takes generic, sse2, avx2 or widest")) << unknown.output;
  // The word itself is valid here; it is the test plug-in that cannot be told which path to take.
  const ToolRun other = runTool({"bench", "--plugin", kPlugin, "--cpu", "widest", "--seconds", "1"});
  EXPECT_NE(other.exitCode, 0) << other.output;
  EXPECT_TRUE(contains(other.output, "--cpu needs our equaliser")) << other.output;
}
#endif

TEST(LindrelProcess, CommandLinesAndTheirExits) {
  TemporaryFolder folder;
  const std::string input = folder.file("in.wav");
  writeFile(input, makeNoise(2, 500, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  // A link to a file that is not there yet.
  std::filesystem::create_symlink("both", folder.file("link"));
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  };
  // In the case with both --png and --csv, link points to both and ./both is another spelling of
  // the same path. Neither output exists yet, so the clash can be found only by resolving the
  // names. The help and version cases expect 0 and give no plug-in.
  const Case cases[] = {
      {{"process", input, folder.file("out.mp3")}, 2, "cannot tell the type of"},
      {{"process", input, folder.file("out")}, 2, "end it in .wav, .aif, .aiff or .flac"},
      {{"process", input, folder.file("out.wav"), "--dither", "--sample-format", "float"}, 2, "--dither is for 8-, 16- and 24-bit"},
      {{"process", input, folder.file("out.wav"), "--channels", "3"}, 2, "--channels must be from 1 to 2"},
      {{"process", input, folder.file("out.wav"), "--set", "Volume=1"}, 2, "unknown parameter \"Volume\""},
      {{"editor", "--png", folder.file("nodir/x.png")}, 1, "cannot write " + folder.file("nodir/x.png") + ": the folder " +
                                                                 folder.file("nodir") + " does not exist"},
      {{"response", "--csv", folder.file("nodir/x.csv")}, 1, "the folder " + folder.file("nodir") + " does not exist"},
      {{"response"}, 2, "response needs --png FILE, --csv FILE or both"},
      {{"response", "--png", folder.file("link"), "--csv", folder.file("./both")}, 2, "--png and --csv both name"},
      {{"validate", "--only", "texts", "--plugin", kPlugin}, 0, "validation: the check passed"},
      {{"process", input, folder.file("out.wav"), "--set", "Gain"}, 2, "--set needs PARAMETER=VALUE"},
      {{"process", "-h"}, 0, "usage: lindrel process"},
      {{"info", "--help"}, 0, "usage: lindrel info"},
      {{"bench", "--help"}, 0, "all seven bands on"},
      {{"--version"}, 0, "lindrel 1.0"},
      {{"process", input, folder.file("out.wav"), "--plugin", "/nowhere/plug.dll"}, 1, "runs under Wine for info, validate and bench only"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    // Plain help requests have at most two words and stay as they are. The .dll case ends up with
    // --plugin twice and must still be refused because of the .dll.
    if (arguments.front() == "process" && arguments.size() > 2) arguments.insert(arguments.end(), {"--plugin", kPlugin});
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.message << ": " << run.output;
    EXPECT_TRUE(contains(run.output, c.message)) << run.output;
  }
  // A refused output name must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(folder.file("out.mp3")));
  EXPECT_FALSE(std::filesystem::exists(folder.file("out")));
}

// Each command's help explains its own options and defaults, and the settings paragraph only where
// the command takes settings; every help states the one exit-code rule.
TEST(LindrelHelp, EachCommandExplainsItsOwnOptions) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // These are opening words only, so the rest of each paragraph can be reworded without touching
  // the test.
  const std::string exitRule = "Exit codes: 0 done; 1 the work failed";
  const std::string settingsParagraph = "--set takes a parameter by";
  const std::string presetParagraph = "--preset FILE loads a VST preset";
  // Bench accepts settings but must not describe --preset, while validate and demo must show
  // neither paragraph. The general help has to contain both.
  const Case cases[] = {
      {{"--help"}, {exitRule, settingsParagraph, presetParagraph, "  validate "}, {}},
      {{"validate", "--help"}, {"--only CHECK", "--seed N", "(default 1)", "--timeout S", "(default 300)", exitRule},
       {settingsParagraph, presetParagraph}},
      {{"demo", "--help"}, {"--out DIR", "(default out)", exitRule}, {settingsParagraph, presetParagraph}},
      {{"bench", "--help"}, {"--seconds S", "(default 20)", "--vs PATH", settingsParagraph, exitRule}, {presetParagraph}},
      {{"process", "--help"}, {"--block B", "(default 512)", "--channels 1|2", settingsParagraph, presetParagraph, exitRule}, {}},
      {{"response", "--help"}, {"--csv FILE", "at least one of --png and --csv", "(default 44100)", exitRule}, {}},
  };
  for (const auto& c : cases) {
    const ToolRun run = runTool(c.arguments);
    EXPECT_EQ(run.exitCode, 0) << c.arguments[0];
    for (const auto& text : c.present) EXPECT_TRUE(contains(run.output, text)) << c.arguments[0] << " lacks " << text;
    // Catches a shared paragraph printed for a command that does not take those options.
    for (const auto& text : c.absent) EXPECT_FALSE(contains(run.output, text)) << c.arguments[0] << " has " << text;
  }
}

TEST(LindrelProcess, OutputTypeFollowsTheExtensionAndMonoStaysMono) {
  TemporaryFolder folder;
  const std::string input = folder.file("mono.wav");
  writeFile(input, makeNoise(1, 3000, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_24));
  struct Case {
    const char* output;
    std::vector<std::string> options;
    int format;
    int channels;
  };
  // The container comes from the extension, in upper or lower case, and the 24-bit samples carry
  // over from the input because no sample format is asked for. Without --channels a mono input
  // gives a mono output, although the plug-in itself has two inputs and two outputs.
  const Case cases[] = {
      {"out.aif", {}, SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1},
      {"out.AIFF", {}, SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1},
      {"out.flac", {"--channels", "2"}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2},
      {"out.wav", {"--channels", "1"}, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1},
  };
  const AudioFile original = readFile(input);
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"process", input, folder.file(c.output), "--plugin", kPlugin};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ToolRun run = runTool(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const AudioFile processed = readFile(folder.file(c.output));
    EXPECT_EQ(processed.format, c.format) << c.output;
    ASSERT_EQ(processed.channels, c.channels) << c.output;
    ASSERT_EQ(processed.frames(), original.frames()) << c.output;
    // Unity gain: every channel is the mono input.
    for (size_t i = 0; i < processed.samples.size(); ++i) {
      // Dividing by the channel count turns an interleaved index into a frame: sample 7 of a
      // stereo output belongs to frame 3, so it is compared with sample 3 of the mono input. The
      // allowed 1e-6 is about eight 24-bit steps.
      ASSERT_NEAR(processed.samples[i], original.samples[i / static_cast<size_t>(c.channels)], 1e-6) << c.output;
    }
  }
}

TEST(LindrelProcess, StandardInputAndOutput) {
  TemporaryFolder folder;
  const std::string input = folder.file("in.wav");
  writeFile(input, makeNoise(2, 4000, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  const std::string tool = quoted(LINDREL_EXECUTABLE) + " process ";
  const std::string plugin = " --plugin " + quoted(kPlugin);
  // Here the input arrives through a pipe, which cannot be rewound, while the output is an
  // ordinary file whose type comes from its name.
  ToolRun run = runShell("cat " + quoted(input) + " | " + tool + "- " + quoted(folder.file("piped.flac")) + plugin);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(readFile(folder.file("piped.flac")).frames(), 4000);
  // The parentheses keep the two streams apart: the inner redirection sends the audio to the file,
  // and the outer one added by runShell captures the messages. Without them the messages would be
  // written into the WAV file as well.
  run = runShell("(" + tool + quoted(input) + " -" + plugin + " > " + quoted(folder.file("stdout.wav")) + ")");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const AudioFile written = readFile(folder.file("stdout.wav"));
  // A dash has no extension, so the output takes the container and sample type of the input.
  EXPECT_EQ(written.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(written.frames(), 4000);
  EXPECT_TRUE(contains(run.output, "-> -: 4000 frames")) << "the report goes to standard error: " << run.output;

  // Nothing on standard input: said so, not in terms of the file it was spooled into.
  run = runShell(tool + "- " + quoted(folder.file("none.wav")) + plugin + " < /dev/null");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(contains(run.output, "lindrel: standard input is empty: there is no audio in it")) << run.output;
  EXPECT_FALSE(contains(run.output, "lindrel-")) << run.output;
}

TEST(LindrelProcess, IntegerOutputClipsAndCountsFloatOutputKeepsOverloads) {
  TemporaryFolder folder;
  const std::string input = folder.file("loud.wav");
  AudioFile loud{44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}};
  // Multiples of 10 below 1000 give 100 overloads on the left and multiples of 20 give 50 on the
  // right, which is the total of 150 expected below. The other samples are well inside full scale.
  for (int i = 0; i < 1000; ++i) {
    loud.samples.push_back(i % 10 == 0 ? 1.5f : 0.25f);  // 100 overloads on the left
    loud.samples.push_back(i % 20 == 0 ? -1.25f : -0.25f);  // 50 on the right
  }
  writeFile(input, loud);
  ToolRun run = runTool({"process", input, folder.file("float.wav"), "--plugin", kPlugin});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Float samples can exceed 1, so nothing is cut off and nothing may be reported.
  EXPECT_FALSE(contains(run.output, "clipped")) << run.output;
  EXPECT_FLOAT_EQ(largestMagnitude(readFile(folder.file("float.wav"))), 1.5f);

  run = runTool({"process", input, folder.file("pcm16.wav"), "--plugin", kPlugin, "--sample-format", "pcm16"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The peak is the input's 1.5, measured before clipping: 20 * log10(1.5) = 3.52 dB.
  EXPECT_TRUE(contains(run.output, "150 samples clipped at full scale (peak +3.52 dBFS)")) << run.output;
  EXPECT_TRUE(contains(run.output, "write float samples (--sample-format float)")) << run.output;
  // The largest 16-bit value is 32767 / 32768 = 0.99997, just short of 1, hence the small
  // tolerance. A sample that wrapped around to a wrong value would not be caught here, only a
  // wrong peak.
  EXPECT_NEAR(largestMagnitude(readFile(folder.file("pcm16.wav"))), 1.0f, 1e-4f);

  // FLAC holds no float samples: the advice names a type that does.
  run = runTool({"process", input, folder.file("loud.flac"), "--plugin", kPlugin});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "write float samples to a WAV or AIFF file (FLAC holds no float samples)")) << run.output;
}

TEST(LindrelProcess, DitherIsTriangularOfOneStepAndOffByDefault) {
  TemporaryFolder folder;
  // Without dither, integer samples round to the nearest step (not down).
  const float step = 1.0f / 32768.0f;
  // In steps, 0.6 becomes 1 and -0.6 becomes -1, where cutting off the fraction would give 0 for
  // both. The tie at 2.5 goes to the even neighbour 2, not up to 3.
  writeFile(folder.file("small.wav"), {44100, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, {0.6f * step, -0.6f * step, 0.4f * step, 2.5f * step}});
  ASSERT_EQ(runTool({"process", folder.file("small.wav"), folder.file("small16.wav"), "--plugin", kPlugin,
                     "--sample-format", "pcm16"}).exitCode, 0);
  // Exact equality works because small multiples of 1/32768 have exact float values.
  EXPECT_EQ(readFile(folder.file("small16.wav")).samples, (std::vector<float>{step, -step, 0.0f, 2.0f * step}));

  const std::string input = folder.file("quiet.wav");
  AudioFile quiet{44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, std::vector<float>(2 * 20000, 0.0f)};
  writeFile(input, quiet);
  ASSERT_EQ(runTool({"process", input, folder.file("plain.wav"), "--plugin", kPlugin, "--sample-format", "pcm16"}).exitCode, 0);
  // Silence stays silence, which shows that no dither is added unless it is asked for.
  EXPECT_EQ(largestMagnitude(readFile(folder.file("plain.wav"))), 0.0f);
  const ToolRun run = runTool({"process", input, folder.file("dithered.wav"), "--plugin", kPlugin, "--sample-format",
                               "pcm16", "--dither"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const AudioFile dithered = readFile(folder.file("dithered.wav"));
  // The noise reaches one step at most before rounding, so no sample may be further from zero than
  // that; the extra hundredth only allows for float arithmetic.
  EXPECT_LE(largestMagnitude(dithered), 1.01f * step);
  // Triangular on [-1, 1] steps, rounded: 0 with probability 3/4, each of +-1 with 1/8.
  double zeros = 0.0, mean = 0.0;
  // A rounded sample is nonzero when the noise is beyond half a step, and each such tail of the
  // triangle has area 0.5 * 0.5 / 2 = 1/8. That leaves 3/4 for zero.
  for (const float sample : dithered.samples) {
    zeros += sample == 0.0f ? 1.0 : 0.0;
    mean += sample / step;
  }
  // With 40000 samples the share of zeros varies by about 0.002 from run to run, so 0.02 leaves
  // ample room for chance. The mean, with a spread of 0.0025, would still reveal a constant
  // offset.
  EXPECT_NEAR(zeros / static_cast<double>(dithered.samples.size()), 0.75, 0.02);
  EXPECT_NEAR(mean / static_cast<double>(dithered.samples.size()), 0.0, 0.02);
}

TEST(LindrelProcess, CutShortInputIsProcessedAsFarAsItGoes) {
  TemporaryFolder folder;
  for (const auto& [name, format] : {std::pair{"whole.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                                     std::pair{"whole.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16}}) {
    const std::string whole = folder.file(name);
    writeFile(whole, makeNoise(2, 1000, 44100, format));
    // 16-bit stereo, 4 bytes a frame, the samples last in the file: 400 frames cut off.
    const std::string text = readText(whole);
    const std::string cut = folder.file(std::string("cut-") + name);
    // Removes the last 1600 bytes and leaves the header alone, so it still states 1000 frames
    // while 600 remain. Binary mode keeps the bytes as they are.
    std::ofstream(cut, std::ios::binary) << text.substr(0, text.size() - 400 * 4);
    const ToolRun run = runTool({"process", cut, folder.file("out.wav"), "--plugin", kPlugin});
    // A shortened input is still worth processing, so the run succeeds and only mentions the
    // shortfall.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(contains(run.output, "its header promises 1000 frames, it holds 600")) << name << ": " << run.output;
    EXPECT_EQ(readFile(folder.file("out.wav")).frames(), 600) << name;
  }
}

TEST(LindrelProcess, InterruptionRemovesTheUnfinishedFileAndKeepsTheOldOne) {
  TemporaryFolder folder;
  const std::string input = folder.file("long.wav");
  // A long input, small blocks and the slow setting below give the test time to see the unfinished
  // file before the run ends.
  writeFile(input, makeNoise(2, 200000, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  const std::string demoFolder = folder.file("demo");
  std::filesystem::create_directory(demoFolder);
  struct Case {
    std::vector<std::string> arguments;
    std::string output;  // an old file the run would replace
  };
  const Case cases[] = {
      {{"process", input, folder.file("out.wav"), "--block", "64"}, folder.file("out.wav")},
      // The first program of the test plug-in, "Unity".
      {{"demo", "--out", demoFolder}, demoFolder + "/01-unity.wav"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path watched = std::filesystem::path(c.output).parent_path();
    // Unfinished output is written beside the final file under a hidden name: for out.wav it
    // starts with .out.wav.partial-. The ending is not fixed here, so only this beginning is
    // searched for.
    const std::string partial = "." + std::filesystem::path(c.output).filename().string() + ".partial-";
    // Both signals are tried on each command, and the old file is written afresh each time so that
    // no run depends on the one before.
    for (const int signalNumber : {SIGTERM, SIGINT}) {
      std::ofstream(c.output) << "precious";
      // The tool is started directly and not through runTool, since popen gives no process id to
      // send a signal to.
      std::vector<std::string> words = {LINDREL_EXECUTABLE};
      words.insert(words.end(), c.arguments.begin(), c.arguments.end());
      words.insert(words.end(), {"--plugin", kPlugin});
      std::vector<char*> argv;
      // The pointers refer to the strings' own storage, so words must be complete before this loop
      // and stay unchanged until the process has started. The list ends with a null pointer, as
      // posix_spawn requires.
      for (auto& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      std::vector<std::string> settings;
      // The child gets this process's environment plus one setting. As with words, the pointers
      // are taken only once the vector has stopped growing, because growth can move the strings.
      for (char** variable = environ; *variable != nullptr; ++variable) settings.push_back(*variable);
      settings.push_back("LINDREL_TEST_FAULT=slow");
      std::vector<char*> envp;
      for (auto& setting : settings) envp.push_back(setting.data());
      envp.push_back(nullptr);
      pid_t child = 0;
      // The executable is used as a path and is not looked up in PATH, and no shell stands between
      // the test and the tool.
      ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
      // Wait for the unfinished file to appear, then interrupt.
      bool started = false;
      // Looks up to 2000 times with 5 ms between looks, so it gives up after about 10 seconds.
      // Waiting for the file itself, and not for a fixed time, makes sure the signal lands in the
      // middle of the work.
      for (int tries = 0; tries < 2000 && !started; ++tries) {
        for (const auto& entry : std::filesystem::directory_iterator(watched)) {
          started = started || contains(entry.path().filename().string(), partial);
        }
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ASSERT_TRUE(started) << words[1];
      kill(child, signalNumber);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      // True only if the process ended by itself: the tool has to handle the signal, tidy up and
      // exit. A process simply killed by it would fail here.
      ASSERT_TRUE(WIFEXITED(status)) << words[1];
      // The shell's convention for a run ended by a signal: 143 for SIGTERM (15) and 130 for
      // SIGINT (2).
      EXPECT_EQ(WEXITSTATUS(status), 128 + signalNumber) << words[1];
      EXPECT_EQ(readText(c.output), "precious") << words[1];
      // Searches for the general marker, not only for this output's name, so an unfinished file of
      // another demo program counts as well.
      for (const auto& entry : std::filesystem::directory_iterator(watched)) {
        EXPECT_FALSE(contains(entry.path().filename().string(), ".partial-")) << words[1] << " left " << entry.path();
      }
    }
  }
}

TEST(LindrelWindowsPlugins, AreHandedToTheWindowsToolUnderWine) {
  TemporaryFolder folder;
  // A stand-in for wine that writes down how it was called.
  const std::string fakeWine = folder.file("wine");
  // The shell's printf repeats its format for each argument, so the file gets one argument per
  // line. An argument containing a space stays on one line, which shows that it was not split.
  std::ofstream(fakeWine) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << quoted(folder.file("call.txt")) << "\n";
  // A newly written file is not executable, and the script has to be for it to be run by name.
  std::filesystem::permissions(fakeWine, std::filesystem::perms::owner_all);
  const std::string path = folder.path().string() + ":" + std::getenv("PATH");
  // Covers an extension in capitals, a path with a space, and a file option written with an equals
  // sign.
  const ToolRun run = runTool({"validate", "--plugin", "/opt/plug ins/Orvik_Lindrel.DLL", "--seed", "3", "--preset=/a/b.fxp"},
                              {{"PATH", path}, {"LINDREL_WINDOWS_TOOL", "/opt/tools/lindrel.exe"}});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // File paths are rewritten for drive Z:, which Wine maps to the root folder, with the slashes
  // turned round. The command, the option names and the seed pass through unchanged, in their
  // original order.
  EXPECT_EQ(readText(folder.file("call.txt")),
            "/opt/tools/lindrel.exe\nvalidate\n--plugin\nZ:\\opt\\plug ins\\Orvik_Lindrel.DLL\n--seed\n3\n"
            "--preset=Z:\\a\\b.fxp\n");
}

// A stand-in PE file: just the DOS header's pointer and the PE signature with the machine field.
void writePeStub(const std::string& path, uint16_t machine) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // 70 bytes are just enough: 64 for the DOS header, 4 for the signature and 2 for the machine
  // field.
  std::string bytes(70, '\0');
  // Offset 60 holds the position of the PE signature with its low byte first, so a single byte of
  // 64 is enough and the three after it stay zero.
  bytes[0] = 'M', bytes[1] = 'Z', bytes[60] = 64;
  // The length is given because the signature ends in two zero bytes, at which an ordinary C
  // string would stop.
  bytes.replace(64, 4, std::string("PE\0\0", 4));
  // The low byte goes first: 0x8664 is stored as 64 86 and 0x14c as 4c 01.
  bytes[68] = static_cast<char>(machine & 0xff), bytes[69] = static_cast<char>(machine >> 8);
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(LindrelWindowsPlugins, GoOnlyToALindrelExeOfTheirOwnArchitecture) {
  struct Case {
    uint16_t plugin, tool;
    // 0x8664 marks 64-bit x86 files and 0x14c 32-bit ones. The four cases are all the pairings,
    // and only equal machines may be handed over.
    bool handed;
  } cases[] = {{0x8664, 0x8664, true}, {0x14c, 0x14c, true}, {0x8664, 0x14c, false}, {0x14c, 0x8664, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.plugin) + " plug-in, " + std::to_string(c.tool) + " tool");
    // Each case has a folder of its own, so a call.txt from an earlier case cannot be taken for
    // this one's.
    TemporaryFolder folder;
    const std::string fakeWine = folder.file("wine");
    // Only the first argument is written down, because that is the Windows tool chosen.
    std::ofstream(fakeWine) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > " << quoted(folder.file("call.txt")) << "\n";
    std::filesystem::permissions(fakeWine, std::filesystem::perms::owner_all);
    // A Windows build tree: the plug-in and, beside it, that tree's lindrel.exe.
    const std::string plugin = folder.file("build/plugin/shell/Orvik_Lindrel.dll");
    const std::string tool = folder.file("build/tools/lindrel/lindrel.exe");
    writePeStub(plugin, c.plugin);
    writePeStub(tool, c.tool);
    const std::string path = folder.path().string() + ":" + std::getenv("PATH");
    // The variable is emptied so that a value set on the machine running the tests cannot decide
    // the tool; it has to be found from the plug-in's place in the build tree. The exit code is
    // left aside, as the question is only what was called.
    runTool({"info", "--plugin", plugin}, {{"PATH", path}, {"LINDREL_WINDOWS_TOOL", ""}});
    std::string called = std::filesystem::exists(folder.file("call.txt")) ? readText(folder.file("call.txt")) : "";
    EXPECT_EQ(called == tool + "\n", c.handed) << called;
  }
}

}  // namespace
