// The tool end to end, on the tiny test plug-in: a gain delayed by 5 frames that reports it.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <future>
#include <fstream>
#include <random>
#include <sstream>

#include "audio_fixture.h"
#include "temporary_folder.h"
#include "tool_runner.h"

namespace {

// Runs the built tool as a separate process and judges it from outside, by its exit code, its
// printed text and the files it leaves. A typical test fills a TemporaryFolder with generated
// noise, calls runTool with kPlugin, then reads the result back and compares it with arithmetic
// done here. Tests with many variants keep them in a local table of cases and loop over it. Exit
// code 2 stands for a bad command line and 1 for work that could not be done. Two environment
// variables, LINDREL_TEST_LOG and LINDREL_TEST_FAULT, ask for a call log or a changed behaviour.
const std::string kPlugin = LINDREL_TEST_PLUGIN;

// Largest difference between output frame n and gain times input frame n (mono input feeding both).
double largestError(const AudioFile& input, const AudioFile& output, double gain) {
  // Stays 0 when the output has no frames, so a small result says nothing about length; compare
  // the frame counts separately. The input must have at least as many frames as the output,
  // because the output sets the loop's bound.
  double error = 0.0;
  for (sf_count_t i = 0; i < output.frames(); ++i) {
    for (int c = 0; c < output.channels; ++c) {
      // Samples are interleaved: in a stereo input, frame 3 of channel 1 is sample 3 * 2 + 1 = 7.
      // For a mono input min(c, 0) picks the one channel there is, whichever output channel is
      // being checked.
      const float in = input.samples[static_cast<size_t>(i * input.channels + std::min(c, input.channels - 1))];
      const float out = output.samples[static_cast<size_t>(i * output.channels + c)];
      error = std::max(error, std::fabs(out - gain * in));
    }
  }
  return error;
}

// The comparison is frame by frame on noise, so a 5-frame delay left in the output would show as a
// large error. The 10007 frames are not a whole number of blocks for three of the cases: 279
// remain after blocks of 512, 4 after blocks of 7 and 1815 after blocks of 4096.
TEST(LindrelProcess, OutputIsAlignedSameLengthAndKeepsTheFormat) {
  struct Case {
    const char* name;
    int channels;
    int format;
    int sampleRate;
    const char* block;
    double tolerance;  // one step of the sample format
  };
  // The float case can demand an error of exactly 0 because both gains used below, 1 and 0.5,
  // scale a float without rounding. The integer cases allow one step, 1/32768 for 16 bits and
  // 1/8388608 for 24.
  const Case cases[] = {
      {"stereo.wav", 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, "512", 0.0},
      {"mono.wav", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, "7", 1.0 / 32768},
      {"stereo.aiff", 2, SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 96000, "4096", 1.0 / 8388608},
      {"mono.flac", 1, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, "1", 1.0 / 32768},
  };
  TemporaryFolder folder;
  for (const auto& c : cases) {
    const std::string input = folder.file(c.name);
    const std::string output = folder.file(std::string("out-") + c.name);
    writeFile(input, makeNoise(c.channels, 10007, c.sampleRate, c.format));
    // The reference is read back from disk, not kept from makeNoise, because writing to an integer
    // format has already rounded the samples.
    const AudioFile original = readFile(input);
    // One program is chosen by name and the other by number, so both spellings are covered;
    // numbers count from 1, and 2 is the half-gain program. The second run replaces the first
    // run's output.
    for (const auto& [program, gain] : {std::pair{"Unity", 1.0}, std::pair{"2", 0.5}}) {
      const ToolRun run = runTool({"process", input, output, "--plugin", kPlugin, "--program", program, "--block", c.block});
      ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.output;
      const AudioFile processed = readFile(output);
      EXPECT_EQ(processed.sampleRate, c.sampleRate) << c.name;
      // The format value holds both the container and the sample type, so this one check covers
      // the two.
      EXPECT_EQ(processed.format, c.format) << c.name;
      EXPECT_EQ(processed.channels, c.channels) << c.name;
      EXPECT_EQ(processed.frames(), original.frames()) << c.name;
      EXPECT_LE(largestError(original, processed, gain), c.tolerance) << c.name << ", program " << program;
    }
  }
}

// Reads a 16-bit file and asks for float, so the output's sample type has to come from the option
// and not from the input.
TEST(LindrelProcess, SampleFormatOnRequestAndSetParameters) {
  TemporaryFolder folder;
  const std::string input = folder.file("in.wav");
  writeFile(input, makeNoise(2, 3000, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  const ToolRun run = runTool({"process", input, folder.file("out.wav"), "--plugin", kPlugin, "--set", "0=0.125",
                               "--sample-format", "float"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const AudioFile processed = readFile(folder.file("out.wav"));
  EXPECT_EQ(processed.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  // The plug-in's gain is twice the parameter value, so 0.125 gives 0.25. The bound of 1e-7 is far
  // below a 16-bit step (about 3.05e-5), so samples rounded to 16 bits on the way would fail.
  EXPECT_LE(largestError(readFile(input), processed, 0.25), 1e-7);
}

// The cases share one folder and one existing output file. The checks after the loop therefore
// cover all the failed runs together.
TEST(LindrelProcess, ErrorsExitNonZeroAndOverwriteNothing) {
  TemporaryFolder folder;
  const std::string input = folder.file("in.wav");
  writeFile(input, makeNoise(2, 1000, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  std::ofstream(folder.file("text.wav")) << "no audio here";
  // Opening the stream is what creates the file; nothing is written, so it has zero bytes.
  std::ofstream(folder.file("empty.wav")).flush();
  std::filesystem::create_directory(folder.file("folder.wav"));
  // A second name for the input, which comparing path strings alone would not reveal.
  std::filesystem::create_symlink(input, folder.file("alias.wav"));
  const std::string output = folder.file("out.wav");
  std::ofstream(output) << "precious";
  // Kept because two cases name the input as their own output, one directly and one through the
  // link.
  const std::string inputBefore = readText(input);

  // What happened and what to do, in the user's terms; 2 for the command line, 1 for the work.
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  };
  // Several values sit just past a limit: the plug-in has parameters 0 and 1 and programs 1 to 4,
  // so 2 and 5 are the first unknown ones.
  const Case cases[] = {
      {{"process", input, output, "--set", "2=0.5"}, 2, "unknown parameter 2"},
      {{"process", input, output, "--program", "Loud"}, 2, "unknown program"},
      {{"process", input, output, "--program", "5"}, 2, "unknown program 5"},
      {{"process", input, output, "--block", "0"}, 2, "--block must be from 1 to 65536, not 0"},
      {{"process", folder.file("missing.wav"), output}, 1, "cannot read " + folder.file("missing.wav") + ": there is no such file"},
      {{"process", folder.file("text.wav"), output}, 1, "text.wav is not an audio file lindrel can read; it reads WAV, AIFF and FLAC"},
      {{"process", folder.file("empty.wav"), output}, 1, "empty.wav is empty: there is no audio in it"},
      {{"process", folder.file("folder.wav"), output}, 1, "folder.wav is a folder, not an audio file"},
      {{"process", input, input}, 2, "is the input file"},
      {{"process", input, folder.file("alias.wav")}, 2, "is the input file"},
      {{"process", input, folder.file("no-such-folder/out.wav")}, 1, "the folder " + folder.file("no-such-folder") + " does not exist"},
      {{"process", input, folder.file("folder.wav")}, 1, "cannot write " + folder.file("folder.wav") + ": it is a folder"},
      {{"process", input, folder.file("out.flac"), "--sample-format", "float"}, 2, "cannot hold float"},
      {{"process", input}, 2, "needs IN and OUT"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    // Added after the case's own words, so the case without OUT fails for that reason and not for
    // want of a plug-in.
    arguments.insert(arguments.end(), {"--plugin", kPlugin});
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.message << ": " << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    // libsndfile's own text for a failed open, which tells the user neither the cause nor the
    // remedy.
    EXPECT_EQ(run.output.find("System error"), std::string::npos) << run.output;
  }
  EXPECT_EQ(readText(output), "precious");
  EXPECT_EQ(readText(input), inputBefore);
  // The six entries are in.wav, text.wav, empty.wav, folder.wav, alias.wav and out.wav. The
  // iterator does not list the dot entries, but it does count hidden files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 6) << "no partial file left";
}

// The outputs that are not plain files: a pipe gets the file the tool would write, a link stays
// and its target is replaced, and a picture goes to standard output.
TEST(LindrelOutputs, PipesAndLinksAreWrittenNotReplaced) {
  TemporaryFolder folder;
  const std::string input = folder.file("in.wav");
  writeFile(input, makeNoise(2, 3000, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  // An ordinary run gives the reference bytes for both the pipe and the link below.
  ASSERT_EQ(runTool({"process", input, folder.file("plain.wav"), "--plugin", kPlugin}).exitCode, 0);
  const std::string expected = readText(folder.file("plain.wav"));

  const std::string fifo = folder.file("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing waits until someone opens it for reading, so the reader has to be
  // running before the tool starts. The async policy matters: a deferred task would start only at
  // get(), after a runTool call that could not return.
  auto reader = std::async(std::launch::async, [&] { return readText(fifo); });
  const ToolRun piped = runTool({"process", input, fifo, "--plugin", kPlugin});
  EXPECT_EQ(piped.exitCode, 0) << piped.output;
  // A byte-for-byte match includes the header. A pipe cannot be rewound, so the sizes in the
  // header have to be right when they are first sent.
  EXPECT_EQ(reader.get(), expected);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));

  // The relative target is resolved from the link's own folder, so it means the plain.wav beside
  // it.
  std::filesystem::create_symlink("plain.wav", folder.file("link.wav"));
  // Replaces the earlier result, already held in expected, so that the later match proves this run
  // rewrote the target.
  std::ofstream(folder.file("plain.wav")) << "old";
  const ToolRun linked = runTool({"process", input, folder.file("link.wav"), "--plugin", kPlugin});
  EXPECT_EQ(linked.exitCode, 0) << linked.output;
  EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.wav")));
  EXPECT_EQ(readText(folder.file("plain.wav")), expected);

  const ToolRun picture = runTool({"response", "--plugin", kPlugin, "--png", "-", "--csv", folder.file("table.csv")});
  EXPECT_EQ(picture.exitCode, 0) << picture.output;
  // Searching backwards from position 0 is a test for a prefix. Both streams are captured here, so
  // a message printed ahead of the picture would fail it too.
  EXPECT_EQ(picture.output.rfind("\x89PNG", 0), 0u) << "the picture comes first on standard output";
  // Two outputs cannot share one stream, so this counts as a command-line error.
  EXPECT_EQ(runTool({"response", "--plugin", kPlugin, "--png", "-", "--csv", "-"}).exitCode, 2);

  // A link to the tool's own standard output (as /dev/stdout is) gets the table alone; the
  // messages go to standard error.
  std::filesystem::create_symlink("/proc/self/fd/1", folder.file("stdout.csv"));
  // /proc/self means whichever process opens it, so the link leads to the tool's own standard
  // output, here the pipe runTool reads. With standard error discarded, what is captured came
  // through standard output.
  const ToolRun table = runTool({"response", "--plugin", kPlugin, "--png", folder.file("plot.png"), "--csv",
                                 folder.file("stdout.csv")}, {}, " 2>/dev/null");
  EXPECT_EQ(table.exitCode, 0);
  EXPECT_EQ(table.output.rfind("frequency_hz", 0), 0u) << table.output.substr(0, 200);
  EXPECT_EQ(table.output.find("wrote"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_symlink(folder.file("stdout.csv")));
}

// Each command that writes refuses, before it does its work, an output it cannot write: 1 with
// what stands in the way, nothing left behind. Run as a user too, who meets read-only files.
TEST(LindrelOutputs, UnwritableOutputsAreRefusedBeforeTheWork) {
  TemporaryFolder folder;
  const std::string input = folder.file("in.wav");
  writeFile(input, makeNoise(2, 500, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  std::filesystem::create_directory(folder.file("folder.fxp"));
  std::ofstream(folder.file("file")) << "a file";
  // Only a name: nothing creates this folder, and the check after the loop makes sure the tool did
  // not either.
  const std::string missing = folder.file("nodir");
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  };
  std::vector<Case> cases = {
      {{"preset", "save", missing + "/x.fxp"}, 1, "cannot write " + missing + "/x.fxp: the folder " + missing + " does not exist"},
      {{"preset", "save", folder.file("folder.fxp")}, 1, "cannot write " + folder.file("folder.fxp") + ": it is a folder"},
      // The session is refused before it begins, not lost at its end.
      {{"edit", "--save", missing + "/x.fxp"}, 1, "the folder " + missing + " does not exist"},
      {{"demo", "--out", folder.file("file")}, 1, "cannot write into " + folder.file("file") + ": it is not a folder"},
      {{"demo", "--out", "-"}, 2, "--out takes a folder, not -"},
  };
  // Root may write any file; anyone else is refused a read-only one or a folder not theirs.
  const std::string locked = folder.file("locked");
  // Permission bits do not stop root, so these cases exist only for other users, and the final
  // count of entries depends on the same condition.
  if (geteuid() != 0) {
    for (const char* name : {"old.wav", "old.png", "old.fxp"}) {
      std::ofstream(folder.file(name)) << "precious";
      // The temporary stream above has already closed the file, so its text is in place before
      // writing is forbidden.
      chmod(folder.file(name).c_str(), 0444);
    }
    std::filesystem::create_directory(locked);
    // The folder can be listed and entered, but creating a file in it needs the write bit that is
    // absent.
    chmod(locked.c_str(), 0555);
    const std::string notWritable = ": the file is not writable (Permission denied)";
    cases.push_back({{"process", input, folder.file("old.wav")}, 1, folder.file("old.wav") + notWritable});
    cases.push_back({{"editor", "--png", folder.file("old.png")}, 1, folder.file("old.png") + notWritable});
    cases.push_back({{"preset", "save", folder.file("old.fxp")}, 1, folder.file("old.fxp") + notWritable});
    cases.push_back({{"edit", "--save", folder.file("old.fxp")}, 1, folder.file("old.fxp") + notWritable});
    cases.push_back({{"response", "--csv", locked + "/new.csv"}, 1, "the folder " + locked + " is not writable"});
    cases.push_back({{"demo", "--out", locked}, 1, "cannot write into " + locked + ": the folder is not writable"});
  }
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--plugin", kPlugin});
    // With DISPLAY empty, an edit session that got past its output check would stop for want of a
    // display. Finding the message about the file shows that the check comes first.
    const ToolRun run = runTool(arguments, {{"DISPLAY", ""}});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.message << ": " << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  for (const char* name : {"old.wav", "old.png", "old.fxp"}) {
    if (std::filesystem::exists(folder.file(name))) {
      EXPECT_EQ(readText(folder.file(name)), "precious") << name;
    }
  }
  if (std::filesystem::exists(locked)) {
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked), {}), 0) << "nothing written into it";
  }
  // As root there are three entries: in.wav, folder.fxp and file. Other users also have the three
  // old files and the locked folder, which makes seven.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), geteuid() != 0 ? 7 : 3)
      << "no partial file left";
}

TEST(LindrelHost, DrivesThePluginAsAHostWould) {
  TemporaryFolder folder;
  const std::string input = folder.file("in.wav");
  writeFile(input, makeNoise(2, 2000, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  // The plug-in writes the calls it receives here, one per line, so their order can be checked
  // afterwards.
  const std::string log = folder.file("calls.log");
  const ToolRun run = runTool({"process", input, folder.file("out.wav"), "--plugin", kPlugin, "--block", "256"},
                              {{"LINDREL_TEST_LOG", log}});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> calls;
  std::istringstream lines(readText(log));
  for (std::string line; std::getline(lines, line);) calls.push_back(line);
  ASSERT_FALSE(calls.empty());
  // Gives the index of the first matching call, or calls.size() when there is none.
  auto position = [&](const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) - calls.begin();
  };
  EXPECT_EQ(calls.front(), "main, host version 2400");
  EXPECT_EQ(calls[1], "open");
  // Rate and block size have to be set before the plug-in is switched on, and processing may begin
  // only after that.
  EXPECT_LT(position("rate 48000"), position("mains 1"));
  EXPECT_LT(position("block 256"), position("mains 1"));
  EXPECT_LT(position("mains 1"), position("process 256"));
  // The two entries straight after switching on must repeat the block size and rate that were set
  // before it.
  EXPECT_EQ(calls[static_cast<size_t>(position("mains 1")) + 1], "host block size 256");
  EXPECT_EQ(calls[static_cast<size_t>(position("mains 1")) + 2], "host rate 48000");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "process while suspended"), 0);
  // Shutdown has a fixed order too: processing is switched off, then the plug-in is closed as the
  // very last call.
  EXPECT_EQ(calls[calls.size() - 2], "mains 0");
  EXPECT_EQ(calls.back(), "close");
}

TEST(LindrelInfo, ListsIdentityParametersAndPrograms) {
  const ToolRun run = runTool({"info", "--plugin", kPlugin, "--set", "0=0.25"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The value 0.25 is displayed as 0.50 because the gain is twice the parameter. The star marks
  // the current program, and the leading spaces in the expected text pin the column layout.
  for (const char* expected : {"Test Gain", "'LtGn'", "2 in, 2 out", "can-replace", "latency      5 samples", "Gain",
                               "0.50", "Shape", "Plain", "*   1  Unity", "    2  Half", "    4  Centred"}) {
    EXPECT_NE(run.output.find(expected), std::string::npos) << expected << " in:\n" << run.output;
  }
}

TEST(LindrelInfo, ReadsProgramNamesBySwitchingWhenNotIndexed) {
  // Names must be collected by switching programs, which moves the current one. The star on Half
  // shows that the requested program is current again afterwards.
  const ToolRun run = runTool({"info", "--plugin", kPlugin, "--program", "Half"}, {{"LINDREL_TEST_FAULT", "no-indexed-names"}});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* expected : {"    1  Unity", "*   2  Half", "    3  Smooth"}) {
    EXPECT_NE(run.output.find(expected), std::string::npos) << expected << " in:\n" << run.output;
  }
}

TEST(LindrelResponse, MeasuresKnownFilters) {
  struct Case {
    const char* program;
    const char* gain;
    double (*magnitude)(double w);
  };
  const Case cases[] = {
      // Half gain times a two-tap average after the delay: 0.5 cos(w / 2).
      {"Smooth", "0=0.25", [](double w) { return 0.5 * std::cos(w / 2); }},
      // A three-tap filter centred on the delay, so it rings a frame ahead: (1 + cos w) / 2.
      {"Centred", "0=0.5", [](double w) { return 0.5 + 0.5 * std::cos(w); }},
  };
  TemporaryFolder folder;
  for (const auto& c : cases) {
    const std::string png = folder.file("response.png"), csv = folder.file("response.csv");
    const ToolRun run = runTool({"response", "--plugin", kPlugin, "--program", c.program, "--set", c.gain, "--png", png,
                                 "--csv", csv});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Skips the signature's first byte, which is not text.
    EXPECT_EQ(readText(png).substr(1, 3), "PNG");
    std::istringstream rows(readText(csv));
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row, "frequency_hz,response_db");
    int checked = 0;
    while (std::getline(rows, row)) {
      double frequency = 0.0, decibels = 0.0;
      ASSERT_EQ(std::sscanf(row.c_str(), "%lf,%lf", &frequency, &decibels), 2) << row;
      // Turns hertz into radians per frame at 44100, the rate used when none is given. At 11025 Hz
      // w is pi / 2, so Smooth should give 0.5 * cos(pi / 4) = 0.354, or -9.03 dB, and Centred
      // 0.5, or -6.02 dB.
      const double expected = 20.0 * std::log10(c.magnitude(2.0 * M_PI * frequency / 44100.0));
      EXPECT_NEAR(decibels, expected, 0.02) << c.program << " at " << frequency << " Hz";
      ++checked;
    }
    // Without this a table holding only its header row would pass.
    EXPECT_GT(checked, 100);
  }
}

TEST(LindrelBench, TimesTwoPluginsAndGivesTheRatio) {
  const ToolRun run = runTool({"bench", "--plugin", kPlugin, "--vs", kPlugin, "--vs-mono", "--vs-set", "0=1",
                               "--seconds", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Only the labels are checked, since the measured times differ from machine to machine and run
  // to run.
  for (const char* expected : {"ns per stereo frame", "real-time factor", "2 mono instances", "ratio B/A"}) {
    EXPECT_NE(run.output.find(expected), std::string::npos) << expected << " in:\n" << run.output;
  }
}

}  // namespace
