// Reading a saved state: round trips, and damaged streams that must be refused whole.
#include <gtest/gtest.h>

#include <cstring>

#include "fake_plugin.h"
#include "state_bytes.h"
#include "state_reader.h"
#include "state_writer.h"

namespace {

// Decodes whole and damaged states and checks both the decoded result and what reaches a plug-in.
// Helpers build the bytes from the in-memory plug-in or from a hand-filled SavedState; a test may
// patch or cut them before readState decodes them or loadState also applies them. Several tests
// run once with a source that knows its size and once with one that does not, so the outcome
// cannot depend on that knowledge. A refused load must leave the plug-in's change count where it
// was.
const PluginCounts kEqualiser{64, 37};

std::vector<uint8_t> equaliserState(int32_t current = 5) {
  FakePlugin plugin(64, 37);
  plugin.current = current;
  return encodeState(collectState(plugin));
}

// Fills the SavedState directly, without a plug-in. The current program is fixed at 2, which the
// chunk round trip expects to find.
std::vector<uint8_t> chunkState(std::vector<uint8_t> chunk) {
  SavedState state;
  state.isChunk = true;
  state.chunk = std::move(chunk);
  state.currentProgram = 2;
  return encodeState(state);
}

// Stops at the decoded SavedState, so a test can see what a plug-in would not show, such as the
// bytes behind a name's NUL.
StateError readBytes(const std::vector<uint8_t>& bytes, PluginCounts counts, SavedState& state, bool knowsSize) {
  MemorySource source(bytes.data(), bytes.size(), knowsSize);
  return readState(source, counts, state);
}

// A plug-in in a known state, loaded from bytes; answers what load said and whether it changed.
struct LoadOutcome {
  StateError error;
  int changes;
};

LoadOutcome loadInto(FakePlugin& plugin, const std::vector<uint8_t>& bytes, bool knowsSize) {
  MemorySource source(bytes.data(), bytes.size(), knowsSize);
  int before = plugin.changes;
  StateError error = loadState(source, plugin);
  return {error, plugin.changes - before};
}

}  // namespace

TEST(StateReader, ProgramFormRoundTripThroughThePlugin) {
  FakePlugin saved(64, 37);
  saved.current = 42;
  saved.programs[3].name = std::string(63, 'n');  // the longest name a program keeps
  saved.programs[9].values[36] = 1.0f;
  std::vector<uint8_t> bytes = encodeState(collectState(saved));

  for (bool knowsSize : {true, false}) {
    FakePlugin loaded(64, 37);
    // Names and values are overwritten first. A fresh plug-in would already equal the saved one
    // almost everywhere and hide a load that did nothing.
    for (auto& program : loaded.programs) program = {"x", std::vector<float>(37, 0.25f)};
    ASSERT_EQ(loadInto(loaded, bytes, knowsSize).error, StateError::none);
    EXPECT_EQ(loaded.current, 42);
    for (size_t p = 0; p < 64; ++p) {
      EXPECT_EQ(loaded.programs[p].name, saved.programs[p].name) << p;
      EXPECT_EQ(loaded.programs[p].values, saved.programs[p].values) << p;
    }
  }
}

TEST(StateReader, ChunkFormRoundTrip) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{70000}}) {  // 70000 spans two read pieces
    std::vector<uint8_t> chunk(size);
    // The pattern repeats only after 256 bytes, so a byte lost or doubled where two pieces meet
    // shows.
    for (size_t i = 0; i < size; ++i) chunk[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> bytes = chunkState(chunk);
    for (bool knowsSize : {true, false}) {
      FakePlugin loaded(64, 37);
      // Old content makes the empty chunk a real case: loading size 0 must replace these two bytes
      // with nothing.
      loaded.chunk = {9, 9};
      ASSERT_EQ(loadInto(loaded, bytes, knowsSize).error, StateError::none) << size;
      EXPECT_EQ(loaded.chunk, chunk) << size;
      EXPECT_EQ(loaded.current, 2);
    }
  }
}

TEST(StateReader, NameIsCutAt63CharactersAndAtItsFirstNul) {
  std::vector<uint8_t> bytes = equaliserState();
  std::memset(&bytes[16], 'a', 64);      // program 0: no NUL at all
  // Puts 'c' at index 3 of the name field. Finding a NUL there after reading shows that text
  // behind the terminator is not carried over.
  std::memcpy(&bytes[16 + 212], "ab\0cd", 5);  // program 1: text after the NUL
  SavedState state;
  ASSERT_EQ(readBytes(bytes, kEqualiser, state, true), StateError::none);
  EXPECT_EQ(std::string(state.programs[0].name), std::string(63, 'a'));
  EXPECT_EQ(std::string(state.programs[1].name), "ab");
  EXPECT_EQ(state.programs[1].name[3], '\0');
}

TEST(StateReader, ReservedWordsAndTotalSizeMayHoldAnything) {
  std::vector<uint8_t> bytes = equaliserState();
  setWordAt(bytes, 0, 0xDEADBEEF);
  // The last two words are the reserved ones; the current program, at size - 12, stays intact.
  setWordAt(bytes, bytes.size() - 8, 0xFFFFFFFF);
  setWordAt(bytes, bytes.size() - 4, 12345);
  SavedState state;
  EXPECT_EQ(readBytes(bytes, kEqualiser, state, true), StateError::none);
}

TEST(StateReader, TrailingBytesAfterTheStateAreLeftUnread) {
  std::vector<uint8_t> bytes = equaliserState();
  size_t size = bytes.size();
  bytes.resize(size + 100, 0xAB);
  MemorySource source(bytes.data(), bytes.size());
  SavedState state;
  EXPECT_EQ(readState(source, kEqualiser, state), StateError::none);
  // Other data may follow the state in the same stream, so the reader must stop exactly at the
  // state's end.
  EXPECT_EQ(source.consumed(), size);
}

TEST(StateReader, CountsBeyondThePluginAreReadAndDropped) {
  // A bank of 3 programs of 4 values, loaded into a plug-in of 2 programs of 2 parameters.
  FakePlugin saved(3, 4);
  saved.current = 2;
  std::vector<uint8_t> bytes = encodeState(collectState(saved));
  FakePlugin loaded(2, 2);
  for (auto& program : loaded.programs) program.values = {0.5f, 0.5f};
  ASSERT_EQ(loadInto(loaded, bytes, false).error, StateError::none);
  EXPECT_EQ(loaded.programs[0].values, (std::vector<float>{saved.programs[0].values[0], saved.programs[0].values[1]}));
  // Program 2's values must not land in program 1, the last one the plug-in has.
  EXPECT_EQ(loaded.programs[1].values,
            (std::vector<float>{saved.programs[1].values[0], saved.programs[1].values[1]}));
  // The stored current program does not exist here: the plug-in stays where loading left it.
  EXPECT_EQ(loaded.current, 1);

  // Fewer values than the plug-in has: the others keep their values.
  FakePlugin small(2, 1);
  bytes = encodeState(collectState(small));
  // The stored programs have one value against three here, so parameters 1 and 2 of program 0 must
  // keep 1/8192 and 2/8192.
  FakePlugin wide(2, 3);
  std::vector<float> before = wide.programs[0].values;
  ASSERT_EQ(loadInto(wide, bytes, true).error, StateError::none);
  EXPECT_EQ(wide.programs[0].values[0], small.programs[0].values[0]);
  EXPECT_EQ(wide.programs[0].values[1], before[1]);
  EXPECT_EQ(wide.programs[0].values[2], before[2]);
}

TEST(StateReader, AStreamCutAtAnyByteIsRefusedAndChangesNothing) {
  const std::vector<uint8_t> forms[] = {equaliserState(), chunkState({1, 2, 3, 4, 5, 6, 7})};
  for (const std::vector<uint8_t>& whole : forms) {
    // One plug-in for every cut: any change it saw would fail the test anyway.
    FakePlugin plugin(64, 37);
    // Runs from an empty stream to one byte short of the whole. Only the length given to the
    // source shrinks; the bytes before the cut stay valid.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      for (bool knowsSize : {true, false}) {
        MemorySource source(whole.data(), cut, knowsSize);
        ASSERT_EQ(loadState(source, plugin), StateError::truncated) << "cut at " << cut << " of " << whole.size();
        ASSERT_EQ(plugin.changes, 0) << "cut at " << cut;
      }
    }
  }
}

TEST(StateReader, CountFieldsOfEveryValue) {
  struct Case {
    const char* field;
    bool chunkForm;
    size_t offset;
    uint32_t value;
    StateError expected;
  };
  // The third word is numPrograms or chunkSize depending on isChunk, hence 8 twice. One program
  // too many needs 28 + 65 x 212 = 13808 bytes where 13596 exist. With 0x40000000 parameters of 4
  // bytes, a 32-bit product would wrap to 0 and look like a short record. A chunk size from
  // 0x80000000 up does not fit the int32_t that setBankChunk takes and has its own error.
  const size_t programs = 8, params = 12, chunkSize = 8;
  // Small wrong counts can describe a shorter state that ends inside the bytes: it reads, and is
  // whole. Every count that needs more bytes than the stream holds is refused.
  const Case cases[] = {
      {"numPrograms", false, programs, 0, StateError::none},
      {"numPrograms", false, programs, 1, StateError::none},
      {"numPrograms", false, programs, 65, StateError::truncated},
      {"numPrograms", false, programs, 0x10000000, StateError::truncated},
      {"numPrograms", false, programs, 0xFFFFFFFF, StateError::truncated},
      {"numParams", false, params, 0, StateError::none},
      {"numParams", false, params, 1, StateError::none},
      {"numParams", false, params, 38, StateError::truncated},
      {"numParams", false, params, 0x40000000, StateError::truncated},
      {"numParams", false, params, 0xFFFFFFFF, StateError::truncated},
      {"chunkSize", true, chunkSize, 0, StateError::none},
      {"chunkSize", true, chunkSize, 1, StateError::none},
      {"chunkSize", true, chunkSize, 1000000, StateError::truncated},
      {"chunkSize", true, chunkSize, 0x7FFFFFFF, StateError::truncated},
      {"chunkSize", true, chunkSize, 0x80000000, StateError::chunkTooLarge},
      {"chunkSize", true, chunkSize, 0xFFFFFFFF, StateError::chunkTooLarge},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = c.chunkForm ? chunkState({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
                                             : equaliserState();
    setWordAt(bytes, c.offset, c.value);
    for (bool knowsSize : {true, false}) {
      FakePlugin plugin(64, 37);
      LoadOutcome outcome = loadInto(plugin, bytes, knowsSize);
      std::string row = std::string(c.field) + " " + std::to_string(c.value) + (knowsSize ? " sized" : " unsized");
      EXPECT_EQ(outcome.error, c.expected) << row;
      // An accepted count may change the plug-in, so only refusals are held to zero.
      if (c.expected != StateError::none) {
        EXPECT_EQ(outcome.changes, 0) << row;
      }
    }
  }
}

TEST(StateReader, AnEmptyBankReadsWhole) {
  SavedState empty;
  // With no programs the parameter count adds no bytes: four leading words and three trailing ones
  // make 28.
  empty.numParams = 37;
  std::vector<uint8_t> bytes = encodeState(empty);
  EXPECT_EQ(bytes.size(), 28u);
  FakePlugin plugin(64, 37);
  // Must end at 0: the stored current program is selected even when no program came with it.
  plugin.current = 9;
  ASSERT_EQ(loadInto(plugin, bytes, true).error, StateError::none);
  EXPECT_EQ(plugin.current, 0);
  EXPECT_EQ(plugin.programs[0].name, "Program 0");
}

TEST(StateReader, ErrorsHaveTexts) {
  for (StateError e : {StateError::truncated, StateError::chunkTooLarge, StateError::outOfMemory}) {
    // Compares with the text for none only, so two errors sharing a text would pass.
    EXPECT_STRNE(stateErrorText(e), stateErrorText(StateError::none));
  }
}
