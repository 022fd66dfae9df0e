// VstHost against the test plug-ins (each copied into a folder of its own, and held loaded by
// the test so their logs can be read) and against the plug-in library itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/vst_host.h"
#include "host_test_support.h"
#include "test_plugin_log.h"

namespace {

using hosttest::TestOwner;

// A test plug-in installed in a folder of its own, with the wrapper that loads it.
struct Loaded {
  // Members are built in declaration order: the copy needs the folder, the library needs the path,
  // and the wrapper needs the owner. Destruction runs backwards, so the wrapper lets go of the
  // plug-in before the owner it points to disappears, and the folder is removed only after the
  // test's own hold on the library is gone. Reordering the fields breaks this.
  explicit Loaded(const char* builtFile)
      : path(hosttest::copyInto(folder, builtFile)), library(path.c_str()), host(&owner) {}
  bool load() { return host.loadPlugin(path.c_str()); }
  TestPluginControl& log() { return *library.control(); }
  // Leaves out audio, parameter and callback records, so a test can compare the dispatcher
  // sequence alone.
  std::vector<TestPluginCall> dispatches() const {
    std::vector<TestPluginCall> only;
    for (const TestPluginCall& call : library.calls())
      if (call.kind == TestPluginCall::kDispatch) only.push_back(call);
    return only;
  }

  hosttest::TempFolder folder;
  std::string path;
  TestPluginLibrary library;
  TestOwner owner;
  VstHost host;
};

// Turns a call into text so that a failed comparison prints readable lines. Kind, text and frames
// are not part of it and need checks of their own.
std::string describe(const TestPluginCall& call) {
  return std::to_string(call.opcode) + " index " + std::to_string(call.index) + " value " +
         std::to_string(call.value) + " opt " + std::to_string(call.opt);
}

std::vector<std::string> describeAll(const std::vector<TestPluginCall>& calls) {
  std::vector<std::string> lines;
  for (const TestPluginCall& call : calls) lines.push_back(describe(call));
  return lines;
}

// Builds an expected call for describe. The kind stays at its zero value, which does not matter
// because describe leaves it out.
TestPluginCall dispatch(int32_t opcode, int32_t index, intptr_t value, float opt = 0.0f) {
  TestPluginCall call{};
  call.opcode = opcode;
  call.index = index;
  call.value = value;
  call.opt = opt;
  return call;
}

// Two channels of a ramp.
struct Block {
  // Sample i of channel c is 0.001 * (i + c), so channel 1 runs one step ahead of channel 0 (0.011
  // against 0.010 at sample 10) and swapped channels would show. The pointers aim into data; a
  // copied Block therefore still points at the vectors of its source.
  explicit Block(int frames, int channels = 2) : data(static_cast<std::size_t>(channels)) {
    for (int c = 0; c < channels; ++c) {
      data[static_cast<std::size_t>(c)].resize(static_cast<std::size_t>(frames));
      for (int i = 0; i < frames; ++i) data[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] = 0.001f * static_cast<float>(i + c);
      pointers.push_back(data[static_cast<std::size_t>(c)].data());
    }
  }
  std::vector<std::vector<float>> data;
  std::vector<float*> pointers;
};

TEST(VstHostTestPlugins, TheEntryPointIsMainOrElseMain) {
  for (const char* file : {TEST_PLUGIN_RECORDING, TEST_PLUGIN_CAPITAL_MAIN}) {
    SCOPED_TRACE(file);
    Loaded plug(file);
    ASSERT_TRUE(plug.load());
    EXPECT_NE(plug.host.effect(), nullptr);
    EXPECT_EQ(plug.host.getNumParams(), 8);
    EXPECT_EQ(plug.host.getNumPrograms(), 4);
    EXPECT_EQ(plug.host.channelCount(), 2);
    // The host object is in resvd1, and the folder is the path up to its last backslash.
    const auto folder = reinterpret_cast<const char*>(
        VstHost::hostCallback(plug.host.effect(), audioMasterGetDirectory, 0, 0, nullptr, 0.0f));
    ASSERT_NE(folder, nullptr);
    // The folder's path ends in a backslash, so the answer has to keep it.
    EXPECT_EQ(std::string(folder), plug.folder.path());
  }
}

TEST(VstHostTestPlugins, ProgramNamesAreReadByIndexOrBySwitchingPrograms) {
  struct Case {
    const char* file;
    bool indexed;
  };
  for (const Case& c : {Case{TEST_PLUGIN_RECORDING, true}, Case{TEST_PLUGIN_NO_INDEXED_NAMES, false}}) {
    SCOPED_TRACE(c.file);
    Loaded plug(c.file);
    ASSERT_TRUE(plug.load());
    // Taken before any name is read, so the counts below cover loading only.
    const std::vector<TestPluginCall> loading = plug.dispatches();
    for (int i = 0; i < 4; ++i) {
      char name[64];
      // A buffer without a single zero shows that getProgramName terminates what it writes.
      std::memset(name, 'x', sizeof name);
      plug.host.getProgramName(i, name);
      EXPECT_EQ(std::string(name), "Test program " + std::to_string(i));
    }
    char beyond[64] = "left over";
    // With four programs, 4 is the first index past the end: the old text must be replaced by an
    // empty string.
    plug.host.getProgramName(4, beyond);
    EXPECT_STREQ(beyond, "");
    EXPECT_EQ(plug.host.getProgram(), 0);

    std::vector<intptr_t> programsSet;
    int namesAskedByIndex = 0;
    for (const TestPluginCall& call : loading) {
      if (call.opcode == effSetProgram) programsSet.push_back(call.value);
      if (call.opcode == effGetProgramNameIndexed) ++namesAskedByIndex;
    }
    if (c.indexed) {
      EXPECT_EQ(programsSet, (std::vector<intptr_t>{0, 0}));
      EXPECT_EQ(namesAskedByIndex, 5);  // the probe, then each program
    } else {
      // Without indexed names, loading steps through programs 0 to 3 to read each name and must
      // end back on 0, or the user would start on the last program. The single indexed request is
      // the probe that found the feature absent.
      EXPECT_EQ(programsSet, (std::vector<intptr_t>{0, 0, 1, 2, 3, 0}));
      EXPECT_EQ(namesAskedByIndex, 1);
    }
  }
}

// While main runs, the effect does not exist yet, so the callback has no wrapper to ask. It must
// still answer the fixed questions and return 0 for those about block size, sample rate, time or
// tempo.
TEST(VstHostTestPlugins, HostCallbackAnswersFromInsideMainWithoutAHostObject) {
  Loaded plug(TEST_PLUGIN_CALLS_BACK_IN_MAIN);
  ASSERT_TRUE(plug.load());
  struct Row {
    int32_t opcode;
    intptr_t answer;
    const char* text;
  };
  // The rows follow the order in which the test plug-in asks, since they are matched by position.
  // For canDo, the text is the question asked, and for the vendor and product strings it is what
  // the host wrote.
  const Row expected[] = {
      {audioMasterVersion, 2, ""},
      {audioMasterGetBlockSize, 0, ""},
      {audioMasterGetSampleRate, 0, ""},
      {audioMasterCurrentId, 1413829460, ""},
      {audioMasterGetVendorString, 0, "Halvard Audio"},
      {audioMasterGetProductString, 0, "Sparlink Bridge 4.3"},
      {audioMasterGetVendorVersion, 4, ""},
      {audioMasterCanDo, 1, "SIZEWINDOW"},
      {audioMasterCanDo, 0, "receiveVstEvents"},
      {audioMasterGetDirectory, 0, ""},
      {audioMasterGetTime, 0, ""},
      {audioMasterTempoAt, 0, ""},
      {audioMasterAutomate, 0, ""},
      {audioMasterIdle, 0, ""},
      {audioMasterSizeWindow, 0, ""},
      {audioMasterIOChanged, 0, ""},
  };
  std::vector<TestPluginCall> inMain;
  for (const TestPluginCall& call : plug.library.calls())
    if (call.kind == TestPluginCall::kCallback && call.insideMain) inMain.push_back(call);
  // Stops the test on a different count, since the loop indexes both lists together.
  ASSERT_EQ(inMain.size(), std::size(expected));
  for (std::size_t i = 0; i < inMain.size(); ++i) {
    SCOPED_TRACE("opcode " + std::to_string(expected[i].opcode));
    EXPECT_EQ(inMain[i].opcode, expected[i].opcode);
    EXPECT_EQ(inMain[i].answer, expected[i].answer);
    EXPECT_STREQ(inMain[i].text, expected[i].text);
  }
  // An automate call made inside main must not mark the filter's state dirty.
  EXPECT_EQ(plug.owner.dirtyMarks, 0);
}

TEST(VstHostTestPlugins, HostCallbackAnswersWithAHostObject) {
  Loaded plug(TEST_PLUGIN_RECORDING);
  ASSERT_TRUE(plug.load());
  auto ask = [&](int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr) {
    return plug.library.callHost(opcode, index, value, ptr, 0.0f);
  };
  EXPECT_EQ(ask(audioMasterGetBlockSize), 0);  // before the first set-up
  plug.host.setSampleRateAndBlockSize(1, 44100, 512);
  plug.owner.position = 1000;
  plug.owner.base = 500;
  // Differs from the name asked inside main only in case, so the match must ignore case; the
  // longer string below shows that it must cover the whole text and not just a prefix.
  char lower[] = "sizewindow";
  char longer[] = "sizeWindows";
  char vendor[64] = {};
  // The callbacks run while this array is being initialised, so the set-up and the owner's
  // position have to be in place before it, and vendor is filled once it is complete.
  const struct {
    const char* what;
    intptr_t answer;
    intptr_t expected;
  } rows[] = {
      {"version", ask(audioMasterVersion), 2},
      {"current id", ask(audioMasterCurrentId), 1413829460},
      {"block size", ask(audioMasterGetBlockSize), 512},
      {"output sample rate", ask(audioMasterGetSampleRate), 48000},
      {"vendor version", ask(audioMasterGetVendorVersion), 4},
      {"canDo sizewindow", ask(audioMasterCanDo, 0, 0, lower), 1},
      {"canDo sizeWindows", ask(audioMasterCanDo, 0, 0, longer), 0},
      {"canDo without text", ask(audioMasterCanDo), 0},
      {"vendor string", ask(audioMasterGetVendorString, 0, 0, vendor), 0},
      {"tempo at", ask(audioMasterTempoAt), 1200000},
      {"size window", ask(audioMasterSizeWindow, 300, 200), 0},
      {"want midi (not listed)", ask(audioMasterWantMidi), 0},
      {"update display (not listed)", ask(audioMasterUpdateDisplay), 0},
  };
  for (const auto& row : rows) EXPECT_EQ(row.answer, row.expected) << row.what;
  EXPECT_STREQ(vendor, "Halvard Audio");

  // The stream position is the owner's block position plus its time base: 1000 + 500 = 1500
  // samples. At 44100 Hz that is about 34.01 million nanoseconds. The sample rate here is the one
  // from the set-up, while the sample rate question above is answered with 48000.
  auto time = reinterpret_cast<const VstTimeInfo*>(ask(audioMasterGetTime, 0, kVstPpqPosValid | kVstTempoValid));
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->flags, kVstNanosValid | kVstPpqPosValid | kVstTempoValid);  // stopped, unchanged
  EXPECT_EQ(time->samplePos, 1500.0);
  EXPECT_EQ(time->sampleRate, 44100.0);
  EXPECT_EQ(time->tempo, 120.0);
  EXPECT_EQ(time->timeSigNumerator, 4);
  EXPECT_EQ(time->timeSigDenominator, 4);
  EXPECT_NEAR(time->nanoSeconds, 1500.0 / 44100.0 * 1e9, 1.0);

  plug.owner.stopped = false;
  plug.owner.changed = true;
  // No flags are requested this time, yet the position and tempo are still marked valid.
  time = reinterpret_cast<const VstTimeInfo*>(ask(audioMasterGetTime));
  EXPECT_EQ(time->flags,
            kVstTransportChanged | kVstTransportPlaying | kVstNanosValid | kVstPpqPosValid | kVstTempoValid);
  EXPECT_FALSE(plug.owner.changed);  // taken
  // Asking once more shows that a transport change is reported a single time.
  time = reinterpret_cast<const VstTimeInfo*>(ask(audioMasterGetTime));
  EXPECT_EQ(time->flags & kVstTransportChanged, 0);
}

// A soft-synth host's tempo map: the position in quarter notes and the tempo come from it at
// the stream time in milliseconds, each only when asked for, and a new tempo is reported as a
// transport change.
TEST(VstHostTestPlugins, TimeInformationReadsTheHostsTempoMap) {
  Loaded plug(TEST_PLUGIN_RECORDING);
  ASSERT_TRUE(plug.load());
  plug.host.setSampleRateAndBlockSize(1, 44100, 512);
  plug.owner.tempoMap = true;
  plug.owner.quarterNotesNow = 4.25;
  plug.owner.tempoNow = 90.5;
  plug.owner.position = 44100;
  plug.owner.base = 44100;  // two seconds in
  // Returns a copy of the structure, so a later call cannot alter an answer that is still to be
  // checked.
  auto time = [&](intptr_t flags) {
    return *reinterpret_cast<const VstTimeInfo*>(plug.library.callHost(audioMasterGetTime, 0, flags, nullptr, 0.0f));
  };
  const VstTimeInfo first = time(kVstPpqPosValid | kVstTempoValid);
  // (44100 + 44100) samples at 44100 Hz are 2 seconds, hence 2000 milliseconds. Position and tempo
  // were both requested, but the map is asked just once.
  EXPECT_EQ(plug.owner.tempoMapTimes, std::vector<int64_t>{2000});
  EXPECT_EQ(first.ppqPos, 4.25);
  EXPECT_EQ(first.tempo, 90.5);
  EXPECT_EQ(first.flags & kVstTransportChanged, kVstTransportChanged) << "from 120 to 90.5";
  EXPECT_EQ(time(kVstTempoValid).flags & kVstTransportChanged, 0) << "the same tempo again";
  plug.owner.tempoNow = 140.0;
  plug.owner.quarterNotesNow = 8.0;
  // The map already says 140, but only the position was requested, so the tempo stays at the last
  // one read. The change is reported by the next call that asks for the tempo.
  const VstTimeInfo positionOnly = time(kVstPpqPosValid);
  EXPECT_EQ(positionOnly.tempo, 90.5);
  EXPECT_EQ(positionOnly.ppqPos, 8.0);
  const VstTimeInfo faster = time(kVstTempoValid);
  EXPECT_EQ(faster.tempo, 140.0);
  EXPECT_EQ(faster.flags & kVstTransportChanged, kVstTransportChanged);
  // The answer is beats per minute times 10000: 140 gives 1400000.
  EXPECT_EQ(plug.library.callHost(audioMasterTempoAt, 0, 0, nullptr, 0.0f), 1400000);
}

TEST(VstHostTestPlugins, SetUpSendsRateThriceAndBlockSizeTwiceAroundResume) {
  Loaded plug(TEST_PLUGIN_RECORDING);
  ASSERT_TRUE(plug.load());
  // Drops what loading logged, so the list below is the set-up alone.
  plug.log().clear();
  plug.host.setSampleRateAndBlockSize(1, 44100, 64);
  // Rate and block size are sent while the plug-in is suspended, then both again after it resumes,
  // and the rate one last time. The comparison is exact, so an added, missing or reordered call
  // fails it.
  const std::vector<TestPluginCall> expected = {
      dispatch(effMainsChanged, 0, 0),       dispatch(effSetSampleRate, 0, 44100, 44100.0f),
      dispatch(effSetBlockSize, 0, 64),      dispatch(effMainsChanged, 0, 1),
      dispatch(effSetSampleRate, 0, 44100, 44100.0f), dispatch(effSetBlockSize, 0, 64),
      dispatch(effSetSampleRate, 0, 44100, 44100.0f)};
  EXPECT_EQ(describeAll(plug.dispatches()), describeAll(expected));
  EXPECT_EQ(plug.owner.frames, 64);
}

TEST(VstHostTestPlugins, ALargerBlockIsSetUpBeforeItIsProcessed) {
  Loaded plug(TEST_PLUGIN_RECORDING);
  ASSERT_TRUE(plug.load());
  plug.host.setSampleRateAndBlockSize(1, 44100, 64);
  plug.log().clear();
  Block block(1000);
  // The block is larger than the 64 frames set up, so process has to repeat the whole set-up with
  // 1000 before any audio. The audio then arrives as one call of 1000 frames and is not cut into
  // pieces of 64.
  plug.host.process(block.pointers.data(), 1000, nullptr);

  const std::vector<TestPluginCall> calls = plug.library.calls();
  std::vector<std::string> seen;
  // Keeps dispatches and audio in one list, because the point is their order relative to each
  // other.
  for (const TestPluginCall& call : calls)
    seen.push_back(call.kind == TestPluginCall::kDispatch ? describe(call)
                                                          : "audio " + std::to_string(call.frames));
  const std::vector<TestPluginCall> setUp = {
      dispatch(effMainsChanged, 0, 0),       dispatch(effSetSampleRate, 0, 44100, 44100.0f),
      dispatch(effSetBlockSize, 0, 1000),    dispatch(effMainsChanged, 0, 1),
      dispatch(effSetSampleRate, 0, 44100, 44100.0f), dispatch(effSetBlockSize, 0, 1000),
      dispatch(effSetSampleRate, 0, 44100, 44100.0f)};
  std::vector<std::string> expected = describeAll(setUp);
  expected.push_back("audio 1000");
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(plug.owner.frames, 1000);
  EXPECT_EQ(plug.library.callHost(audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 1000);

  // A smaller block after that needs no new set-up.
  plug.log().clear();
  plug.host.process(block.pointers.data(), 300, nullptr);
  // One record, the audio itself: the set-up of 1000 stays in force, so alternating block sizes do
  // not suspend the plug-in each time.
  ASSERT_EQ(plug.log().count, 1);
  EXPECT_EQ(plug.log().calls[0].frames, 300);
}

TEST(VstHostTestPlugins, EventsAreSentOnlyWhenThereAreAny) {
  Loaded plug(TEST_PLUGIN_RECORDING);
  ASSERT_TRUE(plug.load());
  plug.host.setSampleRateAndBlockSize(1, 44100, 64);
  Block block(64);
  VstMidiEvent note{};
  note.type = kVstMidiType;
  note.byteSize = sizeof note;
  VstEvents events{};
  events.events[0] = reinterpret_cast<VstEvent*>(&note);

  struct Case {
    VstEvents* events;
    int32_t count;
    bool sent;
  };
  // Covers a missing list, an empty list and a list with one event. The first two must reach the
  // plug-in as audio alone.
  for (const Case& c : {Case{nullptr, 0, false}, Case{&events, 0, false}, Case{&events, 1, true}}) {
    SCOPED_TRACE(c.count);
    events.numEvents = c.count;
    plug.log().clear();
    plug.host.process(block.pointers.data(), 64, c.events);
    const std::vector<TestPluginCall> calls = plug.library.calls();
    ASSERT_EQ(calls.size(), c.sent ? 2u : 1u);
    if (c.sent) {
      // Events have to arrive before the audio they belong to, so they are the first of the two
      // calls.
      EXPECT_EQ(calls[0].opcode, effProcessEvents);
      EXPECT_EQ(calls[0].frames, 1);  // events in the block
    }
    EXPECT_EQ(calls.back().kind, TestPluginCall::kProcessReplacing);
  }
}

TEST(VstHostTestPlugins, ReplacingRunsInPlaceAndAccumulatingThroughPrivateBuffers) {
  struct Case {
    const char* file;
    int32_t kind;
    bool inPlace;
  };
  // The recording plug-in is given the same buffers for input and output. The other one adds to
  // its output, so it needs separate buffers whose result is copied back into the block.
  for (const Case& c : {Case{TEST_PLUGIN_RECORDING, TestPluginCall::kProcessReplacing, true},
                        Case{TEST_PLUGIN_PROCESS_ONLY, TestPluginCall::kProcess, false}}) {
    SCOPED_TRACE(c.file);
    Loaded plug(c.file);
    ASSERT_TRUE(plug.load());
    plug.host.setSampleRateAndBlockSize(1, 44100, 256);
    // The second round catches stale output: a private buffer still holding the first result would
    // give 4 times the input instead of 2, for example 0.4 instead of 0.2 at sample 100 of channel
    // 0.
    for (int round = 0; round < 2; ++round) {  // the private buffers are zeroed for every block
      Block block(200);
      // A second ramp of the same size serves as reference, since process overwrites block.
      const Block input(200);
      plug.log().clear();
      plug.host.process(block.pointers.data(), 200, nullptr);
      // 200 frames fit into the 256 set up, so no set-up calls mix with the audio record.
      ASSERT_EQ(plug.log().count, 1);
      EXPECT_EQ(plug.log().calls[0].kind, c.kind);
      EXPECT_EQ(plug.log().calls[0].value != 0, c.inPlace);
      for (std::size_t ch = 0; ch < 2; ++ch)
        for (std::size_t i = 0; i < 200; ++i) ASSERT_EQ(block.data[ch][i], 2.0f * input.data[ch][i]) << ch << " " << i;
    }
  }
}

TEST(VstHostTestPlugins, OutputsGiveChannelsAndLabels) {
  struct Case {
    const char* file;
    int32_t outputs;
    int32_t channels;
    const char* label2;
    const char* label4;
  };
  // The three-output row expects a label for pin 4 too, although 4 lies past its outputs. For the
  // two-output plug-in both labels are empty, and the old buffer content must be gone.
  for (const Case& c : {Case{TEST_PLUGIN_SIX_OUTPUTS, 6, 6, "Pin 2", "Pin 4"},
                        Case{TEST_PLUGIN_THREE_OUTPUTS, 3, 3, "Pin 2", "Pin 4"},
                        Case{TEST_PLUGIN_RECORDING, 2, 2, "", ""}}) {
    SCOPED_TRACE(c.file);
    Loaded plug(c.file);
    ASSERT_TRUE(plug.load());
    EXPECT_EQ(plug.host.outputCount(), c.outputs);
    EXPECT_EQ(plug.host.channelCount(), c.channels);
    char name[128];
    std::strcpy(name, "left over");
    plug.host.getOutputName(2, name);
    EXPECT_STREQ(name, c.label2);
    plug.host.getOutputName(4, name);
    EXPECT_STREQ(name, c.label4);
  }
}

TEST(VstHostTestPlugins, PlugInEditsBecomeCapturesThatCloseOnTheFifthIdle) {
  Loaded plug(TEST_PLUGIN_RECORDING);
  hosttest::RecordingUiCallback ui;
  plug.owner.callback = &ui;
  ASSERT_TRUE(plug.load());
  auto edit = [&](int32_t index, float value) { plug.library.callHost(audioMasterAutomate, index, 0, nullptr, value); };
  edit(3, 0.25f);
  edit(5, 0.5f);
  edit(5, 0.75f);
  // Only one capture is open at a time. The edit of 5 ends the capture of 3 before beginning its
  // own, and the second edit of 5 continues the open one without a new begin.
  EXPECT_EQ(ui.calls, (std::vector<std::string>{"begin 3", "changed 3 0.25", "end 3", "begin 5", "changed 5 0.5",
                                                "changed 5 0.75"}));
  EXPECT_EQ(plug.owner.dirtyMarks, 3);
  // Four ticks leave the capture open; the fifth comes through the callback and ends it, which
  // brings the list from 6 to 7 entries.
  for (int tick = 1; tick <= 4; ++tick) plug.host.idle();
  EXPECT_EQ(ui.calls.size(), 6u);
  // audioMasterIdle runs the same idle processing.
  EXPECT_EQ(plug.library.callHost(audioMasterIdle, 0, 0, nullptr, 0.0f), 0);
  ASSERT_EQ(ui.calls.size(), 7u);
  EXPECT_EQ(ui.calls.back(), "end 5");
  // With nothing open, a further tick reports nothing, so a capture is not ended twice.
  plug.host.idle();
  EXPECT_EQ(ui.calls.size(), 7u);

  // Indexes beyond the parameters and edits without a UI callback are not reported.
  edit(8, 0.5f);
  plug.owner.callback = nullptr;
  edit(2, 0.5f);
  EXPECT_EQ(ui.calls.size(), 7u);
}

TEST(VstHostTestPlugins, AudioMasterIdleDoesNotRunWhileIdleProcessingRuns) {
  Loaded plug(TEST_PLUGIN_RECORDING);
  hosttest::RecordingUiCallback ui;
  plug.owner.callback = &ui;
  ASSERT_TRUE(plug.load());
  plug.library.callHost(audioMasterAutomate, 1, 0, nullptr, 0.5f);
  // The guard is a global, so it has to be cleared again here, or idle calls in later tests would
  // be ignored too.
  vstIdleGuard = true;  // as while the editor timer's idle runs
  for (int tick = 0; tick < 5; ++tick) plug.library.callHost(audioMasterIdle, 0, 0, nullptr, 0.0f);
  vstIdleGuard = false;
  // Five blocked calls would have been enough to end the capture had they counted; the two entries
  // are its begin and its first change. Five calls with the guard down then end it.
  EXPECT_EQ(ui.calls.size(), 2u);  // the capture is still open
  for (int tick = 0; tick < 5; ++tick) plug.library.callHost(audioMasterIdle, 0, 0, nullptr, 0.0f);
  EXPECT_EQ(ui.calls.back(), "end 1");
  EXPECT_FALSE(vstIdleGuard);
}

TEST(VstHostTestPlugins, HostSideChangesAnsweredWithAutomateAreNotReportedBack) {
  Loaded plug(TEST_PLUGIN_RECORDING);
  hosttest::RecordingUiCallback ui;
  plug.owner.callback = &ui;
  ASSERT_TRUE(plug.load());
  plug.library.callHost(audioMasterAutomate, 3, 0, nullptr, 0.25f);
  plug.host.idle();
  plug.host.idle();
  // Makes the plug-in call audioMasterAutomate from inside its own setParameter. If that were
  // taken for a user's edit, the host would hear "end 3" and "begin 5" for a change it made
  // itself.
  plug.log().automateOnSetParameter = 1;
  plug.host.setParameter(5, 0.5f);
  plug.log().automateOnSetParameter = 0;
  EXPECT_EQ(ui.calls, (std::vector<std::string>{"begin 3", "changed 3 0.25"}));
  // The open capture of 3 kept its countdown: three more idle ticks close it.
  plug.host.idle();
  plug.host.idle();
  EXPECT_EQ(ui.calls.size(), 2u);
  plug.host.idle();
  EXPECT_EQ(ui.calls.back(), "end 3");
}

TEST(VstHostTestPlugins, IndexesBeyondTheCountsAnswerNeutrally) {
  Loaded plug(TEST_PLUGIN_RECORDING);
  ASSERT_TRUE(plug.load());
  plug.log().clear();
  EXPECT_EQ(plug.host.getParameter(8), 0.0f);
  EXPECT_EQ(plug.host.getParameter(-1), 0.0f);
  char text[32];
  std::memset(text, 'x', sizeof text);
  plug.host.getParameterName(8, text);
  // Compares all 32 bytes, so the whole buffer must be cleared, not just its first character.
  EXPECT_EQ(std::string(text, sizeof text), std::string(32, '\0'));
  plug.host.setParameter(9, 1.0f);
  EXPECT_EQ(plug.log().count, 0);  // nothing reached the plug-in
  EXPECT_EQ(plug.owner.dirtyMarks, 1);  // but the state is marked dirty all the same

  char name[64] = "New name";
  // An index past the programs empties the caller's buffer, yet still marks the state dirty and
  // rebuilds the banks once.
  plug.host.setProgramName(4, name);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(plug.owner.dirtyMarks, 2);
  EXPECT_EQ(plug.owner.bankRebuilds, 1);

  char rename[64] = "Renamed";
  plug.host.setProgramName(2, rename);
  // The log was last cleared before the first query, so this single record also proves that the
  // rename of program 4 never reached the plug-in.
  ASSERT_EQ(plug.log().count, 1);
  EXPECT_EQ(plug.log().calls[0].opcode, effSetProgramName);
  EXPECT_EQ(plug.log().calls[0].index, 2);
  EXPECT_STREQ(plug.log().calls[0].text, "Renamed");
}

TEST(VstHostTestPlugins, ProgramsAndChunksReachThePlugInAsTheirIndexesSay) {
  Loaded plug(TEST_PLUGIN_RECORDING);
  ASSERT_TRUE(plug.load());
  plug.log().clear();
  plug.host.setProgram(2);
  plug.host.setProgram(4);  // beyond the plug-in's programs: not sent, the bar is still drawn again
  EXPECT_EQ(plug.host.getProgram(), 2);
  // Both calls repaint the bar, including the one whose index was refused.
  EXPECT_EQ(plug.owner.programBarRepaints, 2);
  // The flag given to the chunk calls travels as the index, true as 1 and false as 0, and the size
  // of a chunk being set travels as the value.
  char data[16] = {};
  void* out = nullptr;
  plug.host.setChunk(true, 16, data);
  plug.host.setChunk(false, 8, data);
  plug.host.getChunk(true, &out);
  plug.host.getChunk(false, &out);
  EXPECT_EQ(describeAll(plug.dispatches()),
            describeAll({dispatch(effSetProgram, 2, 2), dispatch(effGetProgram, 0, 0), dispatch(effSetChunk, 1, 16),
                         dispatch(effSetChunk, 0, 8), dispatch(effGetChunk, 1, 0), dispatch(effGetChunk, 0, 0)}));
}

TEST(VstHostTestPlugins, RandomizeSetsEveryParameterFromTheUnseededGenerator) {
  Loaded plug(TEST_PLUGIN_RECORDING);
  ASSERT_TRUE(plug.load());
  plug.log().clear();
  // Seeding with the same number before and after lets the test replay the sequence. This works
  // only while randomize does not seed the generator itself and draws exactly one number per
  // parameter, in index order.
  std::srand(7);
  plug.host.randomize();
  std::srand(7);
  const std::vector<TestPluginCall> calls = plug.library.calls();
  ASSERT_EQ(calls.size(), 8u);
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(calls[static_cast<std::size_t>(i)].kind, TestPluginCall::kSetParameter);
    EXPECT_EQ(calls[static_cast<std::size_t>(i)].index, i);
    // The values are compared exactly, since both sides divide the same integer by 32767, the
    // largest value rand returns in the Microsoft C runtime.
    EXPECT_EQ(calls[static_cast<std::size_t>(i)].opt, static_cast<float>(std::rand()) / 32767.0f);
  }

  Loaded none(TEST_PLUGIN_NO_PARAMETERS);
  ASSERT_TRUE(none.load());
  none.log().clear();
  none.host.randomize();
  // Without parameters there is nothing to set, so no call goes out and the state stays unmarked.
  EXPECT_EQ(none.log().count, 0);
  EXPECT_EQ(none.owner.dirtyMarks, 0);
}

TEST(VstHostTestPlugins, UnloadSuspendsClosesAndKeepsTheNameCache) {
  Loaded plug(TEST_PLUGIN_NO_INDEXED_NAMES);
  ASSERT_TRUE(plug.load());
  plug.host.setSampleRateAndBlockSize(1, 44100, 64);
  plug.log().clear();
  plug.host.unloadPlugin();
  // The plug-in is suspended before it is closed. The log can still be read afterwards because the
  // test holds its own reference to the library.
  EXPECT_EQ(describeAll(plug.dispatches()), describeAll({dispatch(effMainsChanged, 0, 0), dispatch(effClose, 0, 0)}));
  EXPECT_EQ(plug.host.effect(), nullptr);
  EXPECT_EQ(plug.host.getNumParams(), 0);
  char name[64];
  // The effect is gone by now, so the name can only come from what was stored during loading.
  plug.host.getProgramName(1, name);
  EXPECT_STREQ(name, "Test program 1");
}

// A filter may ask its wrapper before a plug-in is loaded or after loading failed. Counts and
// values must then be 0 and texts empty, and buffers filled with 'x' show that the texts really
// are written.
TEST(VstHostConstructed, AnswersNeutralValuesAndSendsNothing) {
  TestOwner owner;
  VstHost host(&owner);
  char text[64];
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(host.getNumPrograms(), 0);
  EXPECT_EQ(host.getNumParams(), 0);
  EXPECT_EQ(host.getProgram(), 0);
  EXPECT_EQ(host.getParameter(0), 0.0f);
  void* chunk = nullptr;
  EXPECT_EQ(host.getChunk(true, &chunk), 0);
  host.getProgramName(0, text);
  EXPECT_STREQ(text, "");
  std::memset(text, 'x', sizeof text);
  host.getParameterDisplay(0, text);
  EXPECT_STREQ(text, "");
  host.getOutputName(2, text);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(host.channelCount(), 0);
  host.setSampleRateAndBlockSize(1, 44100, 128);
  // The owner's 64 is its starting value: a set-up without an effect must not store the 128.
  EXPECT_EQ(owner.frames, 64);  // nothing set up
  Block block(32);
  const Block input(32);
  host.process(block.pointers.data(), 32, nullptr);
  // Without an effect the audio passes through unchanged; it is not silenced.
  EXPECT_EQ(block.data, input.data);
  host.idle();
  host.randomize();
  EXPECT_EQ(owner.dirtyMarks, 0);
}

// The plug-in library installed as a user would: alone in a folder.
class VstHostPluginLibrary : public ::testing::Test {
protected:
  // The assertions stop a test whose copy or load failed, so the test bodies can rely on a loaded
  // effect. The host is declared last and is therefore destroyed first, before its owner and the
  // folder.
  void SetUp() override {
    path = hosttest::copyInto(folder, LINDREL_PLUGIN_FILE);
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(host.loadPlugin(path.c_str()));
  }

  hosttest::TempFolder folder;
  std::string path;
  TestOwner owner;
  VstHost host{&owner};
};

TEST_F(VstHostPluginLibrary, CountsAndProgramNames) {
  EXPECT_EQ(host.getNumPrograms(), 64);
  EXPECT_EQ(host.getNumParams(), 37);
  EXPECT_EQ(host.outputCount(), 2);
  EXPECT_EQ(host.channelCount(), 2);
  EXPECT_EQ(host.getProgram(), 0);
  const struct {
    int32_t index;
    // The indexes run from 0 to 63, so 64 is the first one outside and must replace the old text
    // with an empty string.
    const char* name;
  } names[] = {{0, "Default"}, {1, "3 Amigos"}, {50, "60Hz Even"}, {51, "init"}, {63, "init"}, {64, ""}};
  for (const auto& row : names) {
    char name[64] = "left over";
    host.getProgramName(row.index, name);
    EXPECT_STREQ(name, row.name) << row.index;
  }
}

TEST_F(VstHostPluginLibrary, ParameterNamesAndTexts) {
  const struct {
    int32_t index;
    // The last of the 37 parameters has index 36; 37 must give an empty name.
    const char* name;
  } names[] = {{0, "Power"}, {4, "FAT"}, {7, "Output"}, {8, "LowCut"}, {13, "Freq"}, {36, "Scale"}, {37, ""}};
  for (const auto& row : names) {
    char text[32];
    std::memset(text, 'x', sizeof text);
    host.getParameterName(row.index, text);
    EXPECT_STREQ(text, row.name) << row.index;
  }
  for (int32_t i = 0; i < 37; ++i) {
    char display[32] = {};
    char label[32] = {};
    host.getParameterDisplay(i, display);
    host.getParameterLabel(i, label);
    EXPECT_NE(display[0], 0) << i;  // every parameter shows a value
    // A length below the buffer size means the label was terminated inside its 32 bytes.
    EXPECT_LT(std::strlen(label), 32u);
  }
  host.setParameter(0, 0.0f);
  EXPECT_EQ(host.getParameter(0), 0.0f);
  host.setParameter(0, 1.0f);
  EXPECT_EQ(host.getParameter(0), 1.0f);
  // One mark for each setParameter; reading values, names and texts adds none.
  EXPECT_EQ(owner.dirtyMarks, 2);
}

TEST_F(VstHostPluginLibrary, RandomizeSetsAll37) {
  std::vector<float> before;
  for (int32_t i = 0; i < 37; ++i) before.push_back(host.getParameter(i));
  host.randomize();
  // One mark per parameter; loading in SetUp must have left the count at 0.
  EXPECT_EQ(owner.dirtyMarks, 37);
  int changed = 0;
  for (int32_t i = 0; i < 37; ++i) {
    const float value = host.getParameter(i);
    EXPECT_GE(value, 0.0f);
    EXPECT_LE(value, 1.0f);
    changed += value != before[static_cast<std::size_t>(i)];
  }
  EXPECT_GE(changed, 30);  // switches and selectors may land where they were
}

// The library's own answer for the same block, from a second effect driven directly.
std::vector<std::vector<float>> processedDirectly(const std::string& path, const Block& input, int frames) {
  // The library is already loaded by the wrapper, so this only adds a reference, which FreeLibrary
  // gives back at the end. The effect is a new one with its own state, so the two runs do not
  // influence each other.
  HMODULE module = LoadLibraryA(path.c_str());
  auto entry = reinterpret_cast<AEffect*(VSTCALLBACK*)(audioMasterCallback)>(
      reinterpret_cast<void*>(GetProcAddress(module, "main")));
  // The version is the one question answered with more than 0: a VST 2 entry point commonly
  // returns no effect when the host reports version 0.
  auto callback = [](AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) -> VstIntPtr {
    return opcode == audioMasterVersion ? 2 : 0;
  };
  AEffect* effect = entry(callback);
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetSampleRate, 0, 44100, nullptr, 44100.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, frames, nullptr, 0.0f);
  // Rate and block size are sent before the effect is resumed, and audio follows only after that;
  // suspend and close then come before the library is let go.
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  std::vector<std::vector<float>> out(2, std::vector<float>(static_cast<std::size_t>(frames)));
  // Copied because processReplacing takes pointers to writable samples while input is const.
  std::vector<float> in0 = input.data[0], in1 = input.data[1];
  float* inputs[] = {in0.data(), in1.data()};
  float* outputs[] = {out[0].data(), out[1].data()};
  effect->processReplacing(effect, inputs, outputs, frames);
  effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  FreeLibrary(module);
  return out;
}

TEST_F(VstHostPluginLibrary, ProcessesInPlaceAsTheLibraryDoes) {
  // Sets up 64 frames on purpose, so that the 1000-frame block also goes through the automatic new
  // set-up before its audio is compared.
  host.setSampleRateAndBlockSize(1, 44100, 64);
  constexpr int kFrames = 1000;
  Block block(kFrames);
  for (auto& channel : block.data)
    for (std::size_t i = 0; i < channel.size(); ++i) channel[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
  Block input = block;
  // The copy's pointers still aim at block's samples, so they are set to its own vectors.
  for (std::size_t c = 0; c < 2; ++c) input.pointers[c] = input.data[c].data();
  for (std::size_t c = 0; c < 2; ++c) block.pointers[c] = block.data[c].data();
  host.process(block.pointers.data(), kFrames, nullptr);
  EXPECT_EQ(owner.frames, kFrames);
  const auto expected = processedDirectly(path, input, kFrames);
  // Exact equality, with no tolerance: running in place through the wrapper must give the same
  // samples as separate buffers driven directly.
  EXPECT_EQ(block.data, expected);
  // Rules out a program that merely passes audio through, with which the comparison above would
  // prove little.
  EXPECT_NE(block.data, input.data);
}

}  // namespace
