// Loading and saving through a host: what reaches the plug-in, in which order, and that a
// refused or damaged file changes nothing.
#include <gtest/gtest.h>

#include <cstdio>

#include "big_endian.h"
#include "fake_plugin.h"

namespace {

constexpr int32_t kOvld = 0x4F564C44;
constexpr int32_t kOther = 0x4C74476E;

// EXPECT records a failed save but lets the helper go on, so a test may still receive a partial or
// empty vector. That is why the tests check the size next.
std::vector<uint8_t> savedProgram(FakePlugin& plugin) {
  fx::MemorySink sink;
  EXPECT_EQ(fx::saveProgramFile(sink, plugin), fx::FileError::none);
  return sink.bytes;
}

// Saving a bank selects one program after another, so it adds to the plug-in's log. Clear the log
// afterwards if only later calls matter.
std::vector<uint8_t> savedBank(FakePlugin& plugin) {
  fx::MemorySink sink;
  EXPECT_EQ(fx::saveBankFile(sink, plugin), fx::FileError::none);
  return sink.bytes;
}

fx::FileError loadProgram(const std::vector<uint8_t>& bytes, FakePlugin& plugin) {
  fx::MemorySource source(bytes.data(), bytes.size());
  return fx::loadProgramFile(source, plugin);
}

fx::FileError loadBank(const std::vector<uint8_t>& bytes, FakePlugin& plugin) {
  fx::MemorySource source(bytes.data(), bytes.size());
  return fx::loadBankFile(source, plugin);
}

// Saved from program 5 and loaded while program 2 is current: the record carries no position, so
// it must land in 2.
TEST(PresetTransfer, ProgramSavedAndLoadedIntoTheCurrentProgram) {
  FakePlugin source(kOvld, 64, 37);
  source.setProgram(5);
  source.program().name = "Saved one";
  const auto bytes = savedProgram(source);
  ASSERT_EQ(bytes.size(), 204u);
  EXPECT_EQ(beI32(bytes, 24), 37);

  FakePlugin target(kOvld, 64, 37);
  target.setProgram(2);
  // setProgram writes to the log as well; without clearing, the counts below would be off by one.
  target.log.clear();
  ASSERT_EQ(loadProgram(bytes, target), fx::FileError::none);
  EXPECT_EQ(target.state.current, 2);
  EXPECT_EQ(target.program().name, "Saved one");
  EXPECT_EQ(target.program().parameters, source.state.programs[5].parameters);
  // One name, 37 parameters and the closing programRecordApplied make 39 calls.
  ASSERT_EQ(target.log.size(), 39u);
  EXPECT_EQ(target.log.front(), "setProgramName 2 Saved one");
  EXPECT_EQ(target.log[1], "setParameter 0");
  EXPECT_EQ(target.log.back(), "programRecordApplied");
}

TEST(PresetTransfer, BankSavedAndLoadedVisitsEveryProgramAndReturns) {
  FakePlugin source(kOvld, 64, 37);
  source.setProgram(9);
  source.log.clear();
  const auto bytes = savedBank(source);
  ASSERT_EQ(bytes.size(), 13212u);
  EXPECT_EQ(beI32(bytes, 4), 13204);
  EXPECT_EQ(source.state.current, 9);
  // 64 selections, one for each program, and one more to return to program 9.
  EXPECT_EQ(source.log.size(), 65u);
  EXPECT_EQ(source.log.back(), "setProgram 9");

  FakePlugin target(kOvld, 64, 37);
  // Names and values are replaced first, so a match with the source can only come from the load.
  // The chunk is kept, because a parameter bank does not carry it.
  for (auto& program : target.state.programs) program = {"x", std::vector<float>(37, 0.5f), program.chunk};
  target.setProgram(3);
  ASSERT_EQ(loadBank(bytes, target), fx::FileError::none);
  // The whole state must equal the source's except for the selection, which remains the target's
  // own 3.
  EXPECT_EQ(target.state, [&] {
    FakeState expected = source.state;
    expected.current = 3;
    return expected;
  }());
  EXPECT_EQ(target.log.back(), "setProgram 3");
  // The banks are rebuilt before the old program is selected again, once all the records are in.
  EXPECT_EQ(target.log[target.log.size() - 2], "rebuildProgramBanks");
}

TEST(PresetTransfer, ChunkFormsGoThroughTheChunkCalls) {
  FakePlugin source(kOvld, 4, 3, true);
  source.setProgram(1);
  source.program().chunk = {10, 20, 30, 40, 50};
  const auto program = savedProgram(source);
  EXPECT_EQ(program.size(), 65u);
  const auto bank = savedBank(source);
  // 156 bytes of header and 4 of chunk size leave 5 bytes for the fake plug-in's bank chunk.
  EXPECT_EQ(bank.size(), 165u);

  FakePlugin target(kOvld, 4, 3, true);
  target.state.bankChunk.clear();
  ASSERT_EQ(loadProgram(program, target), fx::FileError::none);
  EXPECT_EQ(target.program().chunk, source.state.programs[1].chunk);
  // The target's current program is its first, so the name "Program 2" can only have come from the
  // file.
  EXPECT_EQ(target.program().name, "Program 2");
  target.log.clear();
  ASSERT_EQ(loadBank(bank, target), fx::FileError::none);
  EXPECT_EQ(target.state.bankChunk, source.state.bankChunk);
  // A chunk bank is handed over in a single call, without visiting the programs. Names are
  // refreshed only after the chunk is in, since it may have changed them.
  const std::vector<std::string> calls = {"setChunk bank", "refreshProgramNames", "rebuildProgramBanks", "setProgram 0"};
  EXPECT_EQ(target.log, calls);
}

// Six records meet four programs: the fourth, fifth and sixth all go to index 3, and the last one
// written stays. Index 2 shows that the earlier records are not shifted.
TEST(PresetTransfer, ExtraBankRecordsLandInTheLastProgram) {
  FakePlugin wide(kOvld, 6, 2);
  const auto bytes = savedBank(wide);
  FakePlugin narrow(kOvld, 4, 2);
  ASSERT_EQ(loadBank(bytes, narrow), fx::FileError::none);
  EXPECT_EQ(narrow.state.programs[3].name, "Program 6");
  EXPECT_EQ(narrow.state.programs[3].parameters, wide.state.programs[5].parameters);
  EXPECT_EQ(narrow.state.programs[2].name, "Program 3");
}

TEST(PresetTransfer, RefusedCutAndDamagedFilesChangeNothing) {
  FakePlugin source(kOvld, 8, 37);
  const auto program = savedProgram(source);
  const auto bank = savedBank(source);
  FakePlugin other(kOther, 8, 37);
  other.setProgram(2);

  FakePlugin target(kOvld, 8, 37);
  for (auto& p : target.state.programs) p.name = "untouched";
  target.setProgram(4);
  const FakeState before = target.state;
  // A load that succeeds may change the target, so the saved state is put back for the next case.
  // After an error the state must equal the saved one, and the error must have a text. ASSERT
  // leaves only this lambda, so the calling loop goes on.
  auto expectUnchanged = [&](fx::FileError error, const std::string& what) {
    if (error == fx::FileError::none) {
      target.state = before;
      return;
    }
    EXPECT_NE(std::string(fx::errorMessage(error)), "") << what;
    ASSERT_EQ(target.state, before) << what;
  };

  EXPECT_EQ(loadProgram(savedProgram(other), target), fx::FileError::otherPlugin);
  expectUnchanged(fx::FileError::otherPlugin, "program of another plug-in");
  EXPECT_EQ(loadBank(savedBank(other), target), fx::FileError::otherPlugin);
  expectUnchanged(fx::FileError::otherPlugin, "bank of another plug-in");

  // The cut at 0 bytes is included and the full length is not, since that would load.
  for (std::size_t size = 0; size < program.size(); ++size) {
    const fx::FileError error = loadProgram({program.begin(), program.begin() + static_cast<std::ptrdiff_t>(size)}, target);
    EXPECT_EQ(error, fx::FileError::endsEarly) << size;
    expectUnchanged(error, "program cut at " + std::to_string(size));
  }
  for (std::size_t size = 0; size < bank.size(); ++size) {
    const fx::FileError error = loadBank({bank.begin(), bank.begin() + static_cast<std::ptrdiff_t>(size)}, target);
    EXPECT_EQ(error, fx::FileError::endsEarly) << size;
    expectUnchanged(error, "bank cut at " + std::to_string(size));
  }
  // Every byte damaged in turn: either a sound file or an error with nothing applied.
  for (std::size_t offset = 0; offset < program.size(); ++offset) {
    auto damaged = program;
    // XOR with a value other than zero always changes the byte. Damage to a name or a value can
    // still give a readable file, so no particular error is expected.
    damaged[offset] ^= 0xA5;
    expectUnchanged(loadProgram(damaged, target), "program damaged at " + std::to_string(offset));
  }
  for (std::size_t offset = 0; offset < bank.size(); ++offset) {
    auto damaged = bank;
    damaged[offset] ^= 0xA5;
    expectUnchanged(loadBank(damaged, target), "bank damaged at " + std::to_string(offset));
  }
}

TEST(PresetTransfer, BankDeclaringTwoBillionProgramsGivesOneErrorAndAppliesNothing) {
  FakePlugin source(kOvld, 64, 37);
  auto bytes = savedBank(source);
  // This writes 2^31 - 1, the largest count that is not negative, so the sign check cannot be what
  // refuses the file.
  putBe(bytes, 24, 0x80000000u - 1);
  // The records that are there are followed by one that is no preset at all.
  bytes.insert(bytes.end(), 64, 0xEE);
  FakePlugin target(kOvld, 64, 37);
  const FakeState before = target.state;
  target.log.clear();
  EXPECT_EQ(loadBank(bytes, target), fx::FileError::notAPreset);
  EXPECT_EQ(target.state, before);
  // An empty log means that all records are read and checked before the first call to the plug-in,
  // not undone afterwards.
  EXPECT_TRUE(target.log.empty());
}

TEST(PresetTransfer, FileSourceReadsFromTheCurrentPositionAndKnowsWhatIsLeft) {
  FakePlugin source(kOvld, 2, 37);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fputs("lead-in", file);
  fx::FileSink sink(file);
  ASSERT_EQ(fx::saveProgramFile(sink, source), fx::FileError::none);
  // The lead-in is 7 bytes long, so the record starts there. C also requires a positioning call
  // between writing and reading on the same stream.
  std::fseek(file, 7, SEEK_SET);
  fx::FileSource reader(file);
  // Counted from the current position and not from the start of the file: 56 + 37 * 4 = 204.
  EXPECT_EQ(reader.remaining(), 204u);
  FakePlugin target(kOvld, 2, 37);
  target.setProgram(1);
  EXPECT_EQ(fx::loadProgramFile(reader, target), fx::FileError::none);
  EXPECT_EQ(target.program().parameters, source.state.programs[0].parameters);
  EXPECT_EQ(reader.remaining(), 0u);
  std::fclose(file);
}

TEST(PresetTransfer, FailedWriteIsReported) {
  struct FullDisk : fx::ByteSink {
    bool write(const void*, std::size_t) override { return false; }
  } sink;
  FakePlugin plugin(kOvld, 2, 3);
  EXPECT_EQ(fx::saveProgramFile(sink, plugin), fx::FileError::writeFailed);
  EXPECT_EQ(fx::saveBankFile(sink, plugin), fx::FileError::writeFailed);
  // The failed bank save must leave the first program selected, as it was before.
  EXPECT_EQ(plugin.state.current, 0);
}

}  // namespace
