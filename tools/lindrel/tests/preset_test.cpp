// lindrel's preset files end to end: save, show, refusals, and --preset on process.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/stat.h>

#include <filesystem>
#include <future>
#include <fstream>
#include <iterator>
#include <random>

#include "temporary_folder.h"
#include "tool_runner.h"

namespace {

const std::string kPlugin = LINDREL_TEST_PLUGIN;

// A file that cannot be opened gives an empty vector. Given a pipe, it returns once the writer has
// closed its end.
std::vector<char> readBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and the
// tool can read it straight away.
void writeBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The seed is fixed, so repeated calls write the same samples. They are interleaved stereo: 500
// frames take 1000 floats.
void writeNoise(const std::string& path, int frames) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
  std::vector<float> samples(static_cast<size_t>(frames) * 2);
  for (float& sample : samples) sample = uniform(random);
  sf_writef_float(file, samples.data(), frames);
  sf_close(file);
}

// Returns an empty vector when the file cannot be opened, so a caller that compares two results
// must first check that one has the expected size.
std::vector<float> readSamples(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
  sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

// The options follow the plug-in, so a test names only what differs from a plain save. The exit
// code is left for the caller to check.
ToolRun save(const std::string& path, std::vector<std::string> options = {}, const std::string& plugin = kPlugin) {
  std::vector<std::string> arguments = {"preset", "save", path, "--plugin", plugin};
  arguments.insert(arguments.end(), options.begin(), options.end());
  return runTool(arguments);
}

TEST(LindrelPreset, SaveThenShowGivesTheProgramsAndTheirTexts) {
  TemporaryFolder folder;
  const std::string program = folder.file("half.fxp");
  const std::string bank = folder.file("all.FXB");
  // The program is chosen by name and only parameter 1 is changed, so the 0.25 looked for below
  // has to come from the program itself.
  ASSERT_EQ(save(program, {"--program", "Half", "--set", "1=0.75"}).exitCode, 0);
  // Here the program is chosen by number, counted from 1, so 3 is "Smooth". The upper-case
  // extension must be taken as a bank too.
  ASSERT_EQ(save(bank, {"--program", "3", "--set", "0=0.125"}).exitCode, 0);
  // Test plug-in: 2 parameters and 4 programs.
  EXPECT_EQ(std::filesystem::file_size(program), 56u + 2 * 4);
  // A bank is a 156-byte header followed by whole programs, each with its own 56-byte header: 56 +
  // 2 * 4 = 64 bytes per program, 412 in all.
  EXPECT_EQ(std::filesystem::file_size(bank), 156u + 4 * 64);

  const ToolRun shownProgram = runTool({"preset", "show", program, "--plugin", kPlugin});
  ASSERT_EQ(shownProgram.exitCode, 0) << shownProgram.output;
  EXPECT_NE(shownProgram.output.find("plug-in ID   'LtGn'"), std::string::npos) << shownProgram.output;
  EXPECT_NE(shownProgram.output.find("program      \"Half\""), std::string::npos) << shownProgram.output;
  EXPECT_NE(shownProgram.output.find(" 0.25\n"), std::string::npos) << shownProgram.output;
  EXPECT_NE(shownProgram.output.find(" 0.75\n"), std::string::npos) << shownProgram.output;

  const ToolRun shownBank = runTool({"preset", "show", bank, "--plugin", kPlugin});
  ASSERT_EQ(shownBank.exitCode, 0) << shownBank.output;
  for (const char* name : {"\"Unity\"", "\"Half\"", "\"Smooth\"", "\"Centred\""}) {
    EXPECT_NE(shownBank.output.find(name), std::string::npos) << name;
  }
  // Program 3's change is in the bank, after program 3's header.
  const size_t third = shownBank.output.find("\"Smooth\"");
  EXPECT_NE(shownBank.output.find(" 0.125\n", third), std::string::npos) << shownBank.output;
  // The first match in the whole text is the one found after the "Smooth" header, so no program
  // listed before it took on the change.
  EXPECT_EQ(shownBank.output.find(" 0.125\n"), shownBank.output.find(" 0.125\n", third));
}

TEST(LindrelPreset, RefusedFilesAndBadCommandLines) {
  TemporaryFolder folder;
  const std::string good = folder.file("good.fxp");
  ASSERT_EQ(save(good).exitCode, 0);
  ASSERT_EQ(save(folder.file("good.fxb")).exitCode, 0);
  // Copies a good file under a new name with some bytes overwritten, and returns the new path. The
  // overwrite comes before the cut and does not grow the data, so offset plus bytes must fit in
  // the source file. A cut of 0 keeps the full length.
  auto variant = [&](const std::string& name, const std::string& from, size_t offset, const std::string& bytes, size_t cut = 0) {
    auto data = readBytes(folder.file(from));
    std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
    if (cut > 0) data.resize(cut);
    writeBytes(folder.file(name), data);
    return folder.file(name);
  };
  // Bytes 16 to 19 hold the plug-in ID, so only the ID changes, from 'LtGn' to 'OVLD', and the
  // rest of the file stays valid.
  const std::string other = variant("other.fxp", "good.fxp", 16, "OVLD");
  const std::string otherBank = variant("other.fxb", "good.fxb", 16, "OVLD");
  const std::string riff = variant("riff.fxp", "good.fxp", 0, "RIFF");
  const std::string riffBank = variant("riff.fxb", "good.fxb", 0, "RIFF");
  // Bytes 8 to 11 tell what the file holds, and FxBk marks a bank. The contents now contradict the
  // .fxp extension.
  const std::string format = variant("format.fxp", "good.fxp", 8, "FxBk");
  // "CcnK" is what the file begins with already, so only the cut matters. Of 412 bytes 200 remain:
  // the 156-byte header is whole, but the first program would end at 220.
  const std::string cut = variant("cut.fxb", "good.fxb", 0, "CcnK", 200);
  // Again nothing changes in the bytes: this is a sound program file under a bank's extension.
  const std::string programAsBank = variant("one.fxb", "good.fxp", 0, "CcnK");
  std::filesystem::create_directory(folder.file("folder.fxp"));

  // The exit code is 1 when a file is refused and 2 when the command line itself is wrong. The
  // message need only occur somewhere in the output.
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {{"preset", "show", other}, 1, "other.fxp was saved for another plug-in (ID 'OVLD'), not for this one ('LtGn')"},
      {{"preset", "show", otherBank}, 1, "was saved for another plug-in (ID 'OVLD')"},
      {{"preset", "show", riff}, 1, "riff.fxp is not a VST preset (.fxp) file: it does not begin as one"},
      {{"preset", "show", riffBank}, 1, "riff.fxb is not a VST bank file"},
      {{"preset", "show", format}, 1, "format.fxp holds a bank of programs, not one program; give it the extension .fxb"},
      {{"preset", "show", programAsBank}, 1, "one.fxb holds one program, not a bank; give it the extension .fxp"},
      {{"preset", "show", cut}, 1, "cut.fxb is damaged: it ends before its data is complete"},
      {{"preset", "show", folder.file("missing.fxp")}, 1, "cannot read " + folder.file("missing.fxp") + ": there is no such file"},
      {{"preset", "show", folder.file("folder.fxp")}, 1, "folder.fxp is a folder, not a preset or bank file"},
      {{"preset", "show", folder.file("good.txt")}, 2, "ends in .fxp (one program) or .fxb (a bank)"},
      {{"preset", "save", folder.file("x.wav")}, 2, "ends in .fxp (one program) or .fxb (a bank)"},
      {{"preset", "save", folder.file("x.fxp"), "--preset", other}, 1, "was saved for another plug-in"},
      {{"info", "--preset", otherBank}, 1, "was saved for another plug-in"},
      {{"preset"}, 2, "preset needs save or show"},
      {{"preset", "load", good}, 2, "unknown preset command \"load\""},
      {{"preset", "show"}, 2, "preset show needs one FILE"},
  };
  for (const Case& c : cases) {
    auto arguments = c.arguments;
    // A bare "preset" stays bare, so that the missing save or show is what the tool has to
    // complain about.
    if (arguments.size() > 1) arguments.insert(arguments.end(), {"--plugin", kPlugin});
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << arguments[1] << " " << (arguments.size() > 2 ? arguments[2] : "") << ": " << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("The effect file you tried"), std::string::npos) << run.output;
  }
  // One row above asked to save x.fxp starting from a refused preset, and that must not have
  // created the target.
  EXPECT_FALSE(std::filesystem::exists(folder.file("x.fxp")));

  // A refused preset on process creates no output.
  const std::string input = folder.file("in.wav");
  // The input is a valid file, so the refused preset is the reason left for the failure.
  writeNoise(input, 500);
  const ToolRun run = runTool({"process", input, folder.file("out.wav"), "--plugin", kPlugin, "--preset", other});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(folder.file("out.wav")));
}

// A preset is written as any output of the tool: whole or not at all, through links, into pipes.
TEST(LindrelOutputs, PresetSavesAreWholeOrNotAtAll) {
  TemporaryFolder folder;
  ASSERT_EQ(save(folder.file("plain.fxb")).exitCode, 0);
  // The saves below use the same default settings, so through a link, a pipe or standard output
  // they must give these same bytes.
  const std::vector<char> expected = readBytes(folder.file("plain.fxb"));

  // A link stays a link; its target is replaced and keeps its permissions.
  writeBytes(folder.file("old.fxb"), {'o', 'l', 'd'});
  // With the common umask of 022 a new file would get 0644, so 0640 shows that the old file's
  // permissions were carried over.
  chmod(folder.file("old.fxb").c_str(), 0640);
  std::filesystem::create_symlink("old.fxb", folder.file("link.fxb"));
  const ToolRun linked = save(folder.file("link.fxb"));
  EXPECT_EQ(linked.exitCode, 0) << linked.output;
  EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.fxb")));
  EXPECT_EQ(readBytes(folder.file("old.fxb")), expected);
  EXPECT_EQ(std::filesystem::status(folder.file("old.fxb")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);

  const std::string fifo = folder.file("pipe.fxb");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The reader must be waiting before the tool runs, since opening either end of a pipe blocks
  // until the other is opened.
  auto reader = std::async(std::launch::async, [&] { return readBytes(fifo); });
  const ToolRun piped = save(fifo);
  EXPECT_EQ(piped.exitCode, 0) << piped.output;
  // 412 bytes are the 156-byte bank header and 4 programs of 64 bytes.
  EXPECT_NE(piped.output.find("wrote " + fifo + " (4 programs, 412 bytes)"), std::string::npos) << piped.output;
  EXPECT_EQ(reader.get(), expected);

  // Through a link to standard output, the bytes come alone.
  std::filesystem::create_symlink("/proc/self/fd/1", folder.file("stdout.fxb"));
  // The redirection drops the tool's messages, so that the captured output can be compared with
  // the bank byte for byte.
  const ToolRun streamed = runTool({"preset", "save", folder.file("stdout.fxb"), "--plugin", kPlugin}, {}, " 2>/dev/null");
  EXPECT_EQ(streamed.exitCode, 0);
  EXPECT_EQ(std::vector<char>(streamed.output.begin(), streamed.output.end()), expected);

  // A save that fails leaves what was there: here a link to a device that takes nothing.
  std::filesystem::create_symlink("/dev/full", folder.file("full.fxp"));
  // /dev/full accepts being opened but fails each write with "no space left", so the error comes
  // up while writing and must still reach the exit code and the message.
  const ToolRun full = save(folder.file("full.fxp"));
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_NE(full.output.find("cannot write " + folder.file("full.fxp") + ": No space left on device"), std::string::npos)
      << full.output;
  EXPECT_TRUE(std::filesystem::is_symlink(folder.file("full.fxp")));
  // The six are plain.fxb, old.fxb, link.fxb, pipe.fxb, stdout.fxb and full.fxp.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 6) << "no partial file left";
}

#ifdef LINDREL_ORVIK_PLUGIN
// A value outside 0 to 1 is loaded as the plug-in takes it, with a warning: Output 1.25 is +54 dB.
TEST(LindrelPreset, ValuesOutsideZeroToOneAreWarnedOf) {
  TemporaryFolder folder;
  const std::string program = folder.file("loud.fxp");
  const std::string bank = folder.file("loud.fxb");
  ASSERT_EQ(save(program, {}, LINDREL_ORVIK_PLUGIN).exitCode, 0);
  ASSERT_EQ(save(bank, {}, LINDREL_ORVIK_PLUGIN).exitCode, 0);
  // The length has to be given: the literal contains zero bytes, and without the 4 the string
  // would end after the first two.
  const std::string bigEndianOneAndAQuarter("\x3f\xa0\x00\x00", 4);  // 1.25f
  // Overwrites four bytes in place. The size and all other values stay as saved, so the file
  // differs in a single parameter.
  auto patch = [&](const std::string& path, size_t offset) {
    auto bytes = readBytes(path);
    std::copy(bigEndianOneAndAQuarter.begin(), bigEndianOneAndAQuarter.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    writeBytes(path, bytes);
  };
  // Parameters are 4-byte floats counted from 0, so parameter 7 begins at 56 + 28 = 84 within its
  // program.
  constexpr size_t kOutputOffset = 56 + 7 * 4;  // after the program header, parameter 7
  patch(program, kOutputOffset);
  // The first program takes 56 + 37 * 4 = 204 bytes after the 156-byte bank header, so the second
  // begins at 360 and its parameter 7 at 444.
  patch(bank, 156 + (56 + 37 * 4) + kOutputOffset);  // the bank's second program
  struct Case {
    std::vector<std::string> arguments;
    std::string warning;
  };
  const Case cases[] = {
      {{"preset", "show", program}, "loud.fxp: Output is 1.25, outside the normalised range 0 to 1"},
      {{"info", "--preset", program}, "loud.fxp: Output is 1.25, outside the normalised range 0 to 1"},
      {{"preset", "show", bank}, "loud.fxb: program 2 \"3 Amigos\": Output is 1.25, outside"},
  };
  for (const Case& c : cases) {
    auto arguments = c.arguments;
    arguments.insert(arguments.end(), {"--plugin", LINDREL_ORVIK_PLUGIN});
    const ToolRun run = runTool(arguments);
    // An odd value is no reason to refuse the file: the command must succeed, give the warning and
    // still show the plug-in's own text for the value.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("lindrel: warning: " + folder.path().string()), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.warning), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("54.00dB"), std::string::npos) << run.output;
  }
}
#endif

// The same render from a preset file and from the values it holds, on the test plug-in and on ours.
TEST(LindrelPreset, ProcessWithPresetEqualsProcessWithTheSameSettings) {
  // The settings must begin with --program and its value, because settings[1] is passed again when
  // the preset is a bank.
  struct Case {
    std::string plugin;
    std::vector<std::string> settings;
    const char* extension;
  };
  std::vector<Case> cases = {
      {kPlugin, {"--program", "Smooth", "--set", "0=0.375"}, "fxp"},
      {kPlugin, {"--program", "4", "--set", "0=0.125"}, "fxb"},
  };
#ifdef LINDREL_ORVIK_PLUGIN
  cases.push_back({LINDREL_ORVIK_PLUGIN, {"--program", "4", "--set", "7=0.25", "--set", "13=0.3"}, "fxp"});
#endif
  TemporaryFolder folder;
  const std::string input = folder.file("in.wav");
  writeNoise(input, 4000);
  for (const Case& c : cases) {
    // Cases with the same extension reuse this name, and every case reuses direct.wav and
    // preset.wav. The asserts on the exit codes keep a failed run from being compared with files
    // of an earlier case.
    const std::string preset = folder.file(std::string("settings.") + c.extension);
    ASSERT_EQ(save(preset, c.settings, c.plugin).exitCode, 0);
    std::vector<std::string> direct = {"process", input, folder.file("direct.wav"), "--plugin", c.plugin};
    direct.insert(direct.end(), c.settings.begin(), c.settings.end());
    const ToolRun first = runTool(direct);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // A bank keeps its current program only through --program; a program file loads into the first.
    std::vector<std::string> fromFile = {"process", input, folder.file("preset.wav"), "--plugin", c.plugin, "--preset", preset};
    if (std::string(c.extension) == "fxb") fromFile.insert(fromFile.end(), {"--program", c.settings[1]});
    const ToolRun second = runTool(fromFile);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const auto expected = readSamples(folder.file("direct.wav"));
    // 4000 stereo frames make 8000 samples. Without this check two unreadable files would both
    // give empty vectors and pass as equal.
    ASSERT_EQ(expected.size(), 8000u);
    // The samples are compared exactly, with no tolerance, so a preset that rounded a value enough
    // to alter the render would fail here.
    EXPECT_EQ(readSamples(folder.file("preset.wav")), expected) << c.plugin << " " << c.extension;
  }
}

}  // namespace
