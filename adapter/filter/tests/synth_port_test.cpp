// The instrument side through its COM interfaces, with test implementations of the host's time
// map, time converter and event lists, and the instrument test plug-in (200 programs of 8
// parameters) recording every MIDI event it is handed with its deltaFrames. Each block is run
// the way the streaming pass runs it: runSynthBlock, process with its events, advance.
#include <windows.h>
#include <objbase.h>
#include <strmif.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "filter/synth_host_interfaces.h"
#include "filter_fixture.h"
#include "host/vst_host.h"
#include "test_plugin_log.h"

using namespace filter_test;

namespace {

// One MIDI event as the plug-in received it. delta is the offset in samples from the start of the
// block, not a position in the stream.
struct Midi {
  int32_t delta;
  int32_t status, data1, data2;
  // Compares all four fields, so a list of expected events checks offsets and order as well as the
  // messages.
  bool operator==(const Midi&) const = default;
};
using Events = std::vector<Midi>;

// GoogleTest uses this to print a mismatch, for instance {100, 0x93, 60, 90}. It has to be in
// Midi's own namespace to be found there.
std::ostream& operator<<(std::ostream& out, const Midi& m) {
  return out << "{" << m.delta << ", 0x" << std::hex << m.status << std::dec << ", " << m.data1 << ", " << m.data2 << "}";
}

// A COM object of the test's own, counted but never freed by its users.
template <class... Interfaces>
class TestObject : public Interfaces... {
public:
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  // The test's own reference. A user that gives back what it took leaves this at 1, which the
  // fixture checks at the end.
  ULONG references = 1;
};

// The host's clocks: host time is samples through the map, milliseconds through the converter.
class TestHostClocks : public TestObject<IHostTimeConverter, IHostTimeMap> {
public:
  // The two flags decide which interfaces QueryInterface admits to, so a test can play a host that
  // lacks one or both.
  TestHostClocks(bool converter, bool map) : hasConverter(converter), hasMap(map) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    // Both bases derive from IUnknown, so the cast has to name one. Using the same one each time
    // keeps the object's COM identity stable.
    if (IsEqualIID(iid, IID_IUnknown)) *out = static_cast<IHostTimeConverter*>(this);
    if (hasConverter && IsEqualIID(iid, IID_IHostTimeConverter)) *out = static_cast<IHostTimeConverter*>(this);
    if (hasMap && IsEqualIID(iid, IID_IHostTimeMap)) *out = static_cast<IHostTimeMap*>(this);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  // Milliseconds and host time are the same number here, in both directions, so the times in a
  // test can be read without converting.
  LONGLONG STDMETHODCALLTYPE MillisecondsAt(LONGLONG hostTime) override { return hostTime; }
  LONGLONG STDMETHODCALLTYPE TicksAt(LONGLONG milliseconds) override { return milliseconds; }
  LONG STDMETHODCALLTYPE TicksPerQuarterNote() override { return 960; }
  LONG STDMETHODCALLTYPE TempoAt(LONGLONG) override { return tempo; }
  // In hundredths of a beat per minute: 12000 is 120 BPM. It is public so that a test can change
  // it while the filter is connected.
  LONG tempo = 12000;
  HRESULT STDMETHODCALLTYPE Convert(HostTimeRecord* record, LONG target) override {
    // Only the call the filter is to make converts; anything else shows as a far-off time.
    if (record->format != 3 || record->reserved != 0 || target != 2) record->value = 1 << 30;
    return S_OK;
  }

private:
  bool hasConverter, hasMap;
};

// Serves a fixed list by index and offers no other interface. It holds its own copy of the events.
class TestEventList : public TestObject<IHostEventList> {
public:
  explicit TestEventList(std::vector<HostEvent> list) : events(std::move(list)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE Reserved() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Count(LONG* count) override {
    *count = static_cast<LONG>(events.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Get(LONG index, BYTE record[20]) override {
    // Copies the whole 20-byte record. The index is not checked, so it must be below what Count
    // reported.
    std::memcpy(record, events[static_cast<size_t>(index)].bytes, 20);
    return S_OK;
  }

private:
  std::vector<HostEvent> events;
};

// A queue that is read once: each Next hands out the following message, and nothing moves it back
// to the start.
class TestLiveList : public TestObject<ILiveMidiList> {
public:
  explicit TestLiveList(std::vector<LiveMessage> list) : messages(std::move(list)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE Next(LONGLONG* time, BYTE* status, BYTE* data1, BYTE* data2) override {
    // At the end it returns S_FALSE and leaves the caller's variables as they were, so the reader
    // must look at the result before using them.
    if (next == messages.size()) return S_FALSE;
    const LiveMessage& m = messages[next++];
    *time = m.time;
    *status = m.status;
    *data1 = m.data1;
    *data2 = m.data2;
    return S_OK;
  }

private:
  std::vector<LiveMessage> messages;
  size_t next = 0;
};

// Fills the raw record at fixed byte offsets: time at 0, channel at 5, kind at 6, the two data
// bytes at 10 and 11, duration at 13. The numbers go in through memcpy because offsets 6 and 13
// are not aligned for a 32-bit write.
HostEvent hostEvent(int32_t kind, int32_t time, int channel, int data1, int data2, int32_t duration = 0) {
  HostEvent e;
  std::memcpy(e.bytes, &time, 4);
  e.bytes[5] = static_cast<uint8_t>(channel);
  std::memcpy(e.bytes + 6, &kind, 4);
  e.bytes[10] = static_cast<uint8_t>(data1);
  e.bytes[11] = static_cast<uint8_t>(data2);
  std::memcpy(e.bytes + 13, &duration, 4);
  return e;
}

// The test plug-in's entry marked as an instrument, which makes the filter offer the synth
// interfaces; without the mark it refuses them, as the equaliser test shows.
PlugDescriptor instrumentEntry(const std::string& path) {
  PlugDescriptor entry = descriptorFor(path);
  entry.isSoftSynth = 1;
  entry.stereoOnly = 0;
  return entry;
}

// The buffer must hold the whole title, as a short one is refused rather than filled in part. It
// starts zeroed, so a call that writes nothing gives an empty string.
std::string titleOf(INameList* list) {
  char text[300] = {};
  list->Title(text, sizeof text);
  return text;
}

// Gives each test a connected and started instrument at position 0. The order of the members
// matters: the plug-in is installed before it is loaded, and the entry is ready before the filter
// is built from it.
class Instrument : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(plugin.installed());
    ASSERT_TRUE(library.loaded());
    // Both queries return counted pointers, which TearDown releases.
    ASSERT_EQ(filter->NonDelegatingQueryInterface(IID_ISynthPort, reinterpret_cast<void**>(&port)), S_OK);
    ASSERT_EQ(filter->NonDelegatingQueryInterface(IID_ISourceSettings, reinterpret_cast<void**>(&settings)), S_OK);
    // The clocks have two IUnknown bases, so the cast picks one. Connecting comes before Start, so
    // the filter has the host's clocks from the first block on.
    ASSERT_EQ(port->Connect(static_cast<IHostTimeConverter*>(&clocks)), S_OK);
    ASSERT_EQ(port->Start(0), S_OK);
    // Room for 4096 samples in each of 16 channels; a test must not ask for a longer block.
    for (auto& channel : storage) channel.assign(4096, 0.0f);
    for (size_t c = 0; c < 16; ++c) buffers[c] = storage[c].data();
  }
  void TearDown() override {
    // Still null if an assertion stopped SetUp early, as TearDown runs even then.
    if (port) {
      // Disconnecting comes first, because it makes the filter let go of the clocks whose count is
      // checked below.
      port->Disconnect();
      port->Release();
    }
    if (settings) settings->Release();
    EXPECT_EQ(clocks.references, 1u) << "the filter keeps no reference of the host's after disconnecting";
  }

  // One block as the streaming pass runs it; the events the plug-in received.
  Events block(int32_t frames, int32_t* ran = nullptr) {
    // May return less than frames when a loop jump falls inside the block. The returned length,
    // not the requested one, is what the plug-in renders and the position moves by.
    const int32_t advance = filter->runSynthBlock(frames);
    if (ran) *ran = advance;
    // Cleared right before process, so the record holds the events of this block and nothing from
    // earlier ones.
    library.control()->clear();
    filter->vstHost()->process(buffers, advance, filter->synthEvents());
    // Comes last: the event offsets were worked out from the block's start, and the next block has
    // to begin where this one ended.
    filter->advanceStreamPosition(advance);
    Events events;
    for (const TestPluginCall& call : library.calls()) {
      if (call.kind == TestPluginCall::kMidiEvent)
        events.push_back({call.frames, call.opcode, call.index, static_cast<int32_t>(call.value)});
    }
    return events;
  }
  // The list object ends with this function, so the filter has to read the events before Events
  // returns, even those that belong to later blocks.
  void send(LONG source, std::vector<HostEvent> list) {
    TestEventList events(std::move(list));
    ASSERT_EQ(port->Events(0, 0, source, &events), S_OK);
  }
  void setting(int32_t kind, int32_t source, uint8_t value, uint8_t mask = 0) {
    const SourceSettingMessage message = {kind, source, value, mask};
    ASSERT_EQ(settings->Apply(&message), S_OK);
  }

  ComApartment apartment;
  InstalledPlugin plugin{TEST_PLUGIN_INSTRUMENT, "test_plugin_instrument.dll"};
  // Opened from the path the filter also loads, so it is the same module, and the calls it reports
  // are those the filter made.
  TestPluginLibrary library{plugin.path().c_str()};
  PlugDescriptor entry = instrumentEntry(plugin.path());
  FilterHandle filter{entry};
  // Declared after the filter and so destroyed before it. The filter must have been disconnected
  // by then, which TearDown sees to.
  TestHostClocks clocks{true, true};
  ISynthPort* port = nullptr;
  ISourceSettings* settings = nullptr;
  std::vector<float> storage[16];
  float* buffers[16] = {};
};

}  // namespace

TEST(InstrumentInterfaces, TheEqualiserEntryServesNeitherInterface) {
  ComApartment apartment;
  InstalledPlugin plugin{LINDREL_PLUGIN_FILE};
  ASSERT_TRUE(plugin.installed());
  PlugDescriptor entry = descriptorFor(plugin.path());
  FilterHandle filter(entry);
  for (const GUID* iid : {&IID_ISynthPort, &IID_ISourceSettings}) {
    // Starts as something other than null, so the check below proves that a refused query clears
    // the pointer.
    void* served = reinterpret_cast<void*>(1);
    EXPECT_EQ(filter->NonDelegatingQueryInterface(*iid, &served), E_NOINTERFACE);
    EXPECT_EQ(served, nullptr);
  }
  // Without an instrument there are no events and no loops to shorten a block, so the full length
  // comes back.
  EXPECT_EQ(filter->runSynthBlock(512), 512);
  EXPECT_EQ(filter->synthEvents(), nullptr);
}

// COM's identity rule: asking any interface of one object for IUnknown must give the same pointer,
// which shows that neither interface is a separate object.
TEST_F(Instrument, BothInterfacesArePartsOfTheFilter) {
  IUnknown* fromPort = nullptr;
  IUnknown* fromSettings = nullptr;
  ASSERT_EQ(port->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromPort)), S_OK);
  ASSERT_EQ(settings->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromSettings)), S_OK);
  EXPECT_EQ(fromPort, fromSettings);
  fromPort->Release();
  fromSettings->Release();
}

TEST_F(Instrument, ANoteLandsInItsBlocksAtExactOffsetsWithItsNoteOff) {
  send(1, {hostEvent(kHostNote, 100, 3, 60, 90, 1000)});
  EXPECT_EQ(block(512), (Events{{100, 0x93, 60, 90}}));
  EXPECT_EQ(block(512), Events{});
  // The note ends at 100 + 1000 = 1100. The third block covers 1024 to 1535, so the note-off is
  // due at offset 76. Status 0x83 is a note-off on the note's channel, 3.
  EXPECT_EQ(block(512), (Events{{1100 - 1024, 0x83, 60, 0}}));
  EXPECT_EQ(block(512), Events{});
}

TEST_F(Instrument, SourceShiftsAreAddedAndClampedAndMutedSourcesPassOnlyNoteOffs) {
  struct Case {
    const char* name;
    int32_t kind;
    uint8_t value, mask;
    // How the numbers come about: velocity 120 + 10 stops at 127, key 64 + 3 is 67 and 64 + 100
    // stops at 127. The note-off uses the shifted key too, or the note would hang, and comes at 5
    // + 4 = 9.
    Events expected;
  } cases[] = {
      {"velocity shift clamped", 2, 10, 0, {{5, 0x90, 64, 127}, {9, 0x80, 64, 0}}},
      {"key shift", 4, 3, 0, {{5, 0x90, 67, 120}, {9, 0x80, 67, 0}}},
      {"key shift clamped", 4, 100, 0, {{5, 0x90, 127, 120}, {9, 0x80, 127, 0}}},
      {"muted", 1, 1, 0, {{9, 0x80, 64, 0}}},
      {"mute masked off", 1, 0, 1, {{5, 0x90, 64, 120}, {9, 0x80, 64, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round leaves the position 64 samples on, while the note is placed at 5, so the stream
    // has to start from 0 again.
    ASSERT_EQ(port->Start(0), S_OK);
    const int32_t source = 7;
    setting(1, source, 1);  // muted first, so the masked case has something to clear
    // Settings stay with the source between rounds. The shift cases expect the note to sound, so
    // the mute has to be lifted and both shifts put back to 0 before the case's own setting.
    setting(1, source, 0, 1);
    setting(2, source, 0);
    setting(4, source, 0);
    setting(c.kind, source, c.value, c.mask);
    send(source, {hostEvent(kHostNote, 5, 0, 64, 120, 4)});
    EXPECT_EQ(block(64), c.expected);
  }
}

// Controllers 99 and 98 choose the parameter, 0 * 128 + 5, and controller 6 carries its value. 64
// must give exactly 0.5, which 64 / 127 would miss. The three messages are used up by the filter
// and not passed on.
TEST_F(Instrument, AnNrpnSetsAParameterAndReachesThePluginAsNothing) {
  send(1, {hostEvent(kHostController, 1, 0, 99, 0), hostEvent(kHostController, 2, 0, 98, 5),
           hostEvent(kHostController, 3, 0, 6, 64)});
  EXPECT_EQ(block(64), Events{});
  EXPECT_EQ(filter->vstHost()->getParameter(5), 0.5f);
}

// The first note's end at 120 would fall in the second block and the note at 600 in the third.
// After the stop neither may appear.
TEST_F(Instrument, AStopGivesExactlySixteenAllNotesOffAndDropsWhatWasPending) {
  send(1, {hostEvent(kHostNote, 20, 0, 60, 100, 100), hostEvent(kHostNote, 600, 0, 62, 100, 100)});
  EXPECT_EQ(block(64), (Events{{20, 0x90, 60, 100}}));
  ASSERT_EQ(port->Stop(0), S_OK);
  Events allOff;
  // Controller 123 is all notes off; there is one for each channel, in channel order and at the
  // very start of the block.
  for (int channel = 0; channel < 16; ++channel) allOff.push_back({0, 0xB0 + channel, 123, 0});
  EXPECT_EQ(block(64), allOff);
  EXPECT_TRUE(filter->transportStopped());
  EXPECT_EQ(block(1024), Events{}) << "the pending note-off and the later note are gone";
}

TEST_F(Instrument, ALoopJumpShortensTheBlockAndKeepsPendingNoteOffs) {
  // A note from 100 for 400 samples; the loop jumps from 300 back to 0, before its note-off.
  send(1, {hostEvent(kHostNote, 100, 0, 60, 100, 400)});
  ASSERT_EQ(port->Loop(0, 300), S_OK);
  int32_t advance = 0;
  Events events = block(512, &advance);
  // The jump at 300 lies inside the first 512 samples. The block must stop there, as what follows
  // it belongs to another place in the song.
  EXPECT_LT(advance, 512) << "the block ends early at the jump";
  for (int b = 0; b < 3; ++b) {
    const Events more = block(512);
    events.insert(events.end(), more.begin(), more.end());
  }
  // Counts instead of comparing offsets: what matters is that the note starts once and ends once,
  // though the loop passes position 100 again and its end at 500 lies beyond the jump.
  int notesOn = 0, notesOff = 0;
  for (const Midi& m : events) {
    if (m.status == 0x90 && m.data1 == 60) ++notesOn;
    if (m.status == 0x80 && m.data1 == 60) ++notesOff;
  }
  EXPECT_EQ(notesOn, 1) << "a played note is not played again after the jump";
  EXPECT_EQ(notesOff, 1) << "the note-off pending at the jump still comes";
}

TEST_F(Instrument, LiveMidiGoesInOrderAndABlockTakesAt511Events) {
  std::vector<LiveMessage> messages;
  // 600 messages for the same moment, more than one block takes. The last data byte counts up
  // modulo 128, so a lost or swapped message shows.
  for (int i = 0; i < 600; ++i) messages.push_back({0, 0xB1, 7, static_cast<uint8_t>(i % 128)});
  TestLiveList live(messages);
  ASSERT_EQ(port->LiveMidi(0, &live), S_OK);
  const Events first = block(64);
  ASSERT_EQ(first.size(), 511u);
  EXPECT_EQ(first[0], (Midi{0, 0xB1, 7, 0}));
  // 510 % 128 is 126: the last event taken is the 511th message sent, so none was skipped on the
  // way.
  EXPECT_EQ(first[510], (Midi{0, 0xB1, 7, 510 % 128}));
  EXPECT_EQ(port->LiveMidi(0, nullptr), E_POINTER);
}

TEST_F(Instrument, ProgramChangesSelectAcrossBanksOf128) {
  // Byte 12 of the record holds the bank, which hostEvent leaves to its caller. Bank 1 with
  // program 5 gives 1 * 128 + 5 = 133.
  HostEvent patch = hostEvent(kHostPatch, 0, 0, 5, 0);
  patch.bytes[12] = 1;  // bank 1
  send(1, {patch});
  // The change takes effect when a block is run, not when the event is sent, so getProgram is
  // asked afterwards.
  block(64);
  EXPECT_EQ(filter->vstHost()->getProgram(), 133);
  // Bank select alone changes nothing audible; the program change that follows uses it. Without
  // the first message the 9 could land in the bank left over from the event above, giving 137.
  TestLiveList live({{0, 0xB0, 32, 0}, {0, 0xC0, 9, 0}});  // bank select 0, then program 9
  ASSERT_EQ(port->LiveMidi(0, &live), S_OK);
  block(64);
  EXPECT_EQ(filter->vstHost()->getProgram(), 9);
}

TEST_F(Instrument, TwoHundredProgramsMakeTwoBanksOfTheirNames) {
  LONG* indexes = nullptr;
  LONG count = 0;
  ASSERT_EQ(port->BankIndexes(&indexes, &count), S_OK);
  // 200 programs fill one bank of 128 and leave 72 for the second.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(indexes[0], 0);
  EXPECT_EQ(indexes[1], 1);
  // The array is handed over to the caller and has to be freed with COM's task allocator.
  CoTaskMemFree(indexes);

  struct Case {
    LONG index;
    const char* title;
    LONG names;
    LONG sample;
    // A negative index gives bank 0. Entry 2 of bank 1 is program 128 + 2 = 130.
    const char* sampleName;
  } cases[] = {{-5, "bank 0", 128, 127, "Test program 127"}, {1, "bank 1", 72, 2, "Test program 130"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    INameList* bank = nullptr;
    ASSERT_EQ(port->Bank(c.index, &bank), S_OK);
    EXPECT_EQ(titleOf(bank), c.title);
    LONG n = 0;
    bank->Count(&n);
    EXPECT_EQ(n, c.names);
    char name[64] = {};
    EXPECT_EQ(bank->Name(c.sample, name, sizeof name), S_OK);
    EXPECT_STREQ(name, c.sampleName);
    // The number of names is one past the last valid index.
    EXPECT_EQ(bank->Name(c.names, name, sizeof name), E_INVALIDARG);
    bank->Release();
  }
  INameList* none = reinterpret_cast<INameList*>(1);
  EXPECT_EQ(port->Bank(2, &none), S_FALSE);

  // A rename shows in a fresh look at the banks.
  char renamed[] = "Renamed";
  // Program 130 is made current before it is renamed; it is the same entry 2 of bank 1 that was
  // read above under its old name.
  filter->vstHost()->setProgram(130);
  filter->vstHost()->setProgramName(130, renamed);
  INameList* bank = nullptr;
  ASSERT_EQ(port->Bank(1, &bank), S_OK);
  char name[64] = {};
  bank->Name(2, name, sizeof name);
  EXPECT_STREQ(name, "Renamed");
  bank->Release();
}

// Saves a second filter with a renamed program and loads that state into the fixture's filter. The
// name has to show up in a bank fetched afterwards.
TEST_F(Instrument, LoadingAStateRebuildsTheBanks) {
  PlugDescriptor other = instrumentEntry(plugin.path());
  FilterHandle source(other);
  source->vstHost()->setProgram(129);
  char renamed[] = "Loaded name";
  source->vstHost()->setProgramName(129, renamed);
  IPersistStream* from = nullptr;
  IPersistStream* to = nullptr;
  source->NonDelegatingQueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&from));
  filter->NonDelegatingQueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&to));
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  ASSERT_EQ(from->Save(stream, TRUE), S_OK);
  LARGE_INTEGER zero = {};
  // Saving leaves the stream's position at its end, so loading has to start by going back to the
  // beginning.
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  ASSERT_EQ(to->Load(stream), S_OK);
  stream->Release();
  from->Release();
  to->Release();
  INameList* bank = nullptr;
  ASSERT_EQ(port->Bank(1, &bank), S_OK);
  char name[64] = {};
  // Program 129 is entry 1 of bank 1.
  bank->Name(1, name, sizeof name);
  EXPECT_STREQ(name, "Loaded name");
  bank->Release();
}

TEST_F(Instrument, ParameterNamesAndTheNameListsCalls) {
  INameList* names = nullptr;
  ASSERT_EQ(port->ParameterNames(&names), S_OK);
  EXPECT_EQ(titleOf(names), plugin.path());
  LONG count = 0, set = 0;
  names->Count(&count);
  names->NamesSet(&set);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(set, 8);
  char text[64] = {};
  EXPECT_EQ(names->Lookup(3, text, sizeof text), S_OK);
  EXPECT_STREQ(text, "Param3");
  // An index past the end is answered differently by the two calls: Lookup gives S_FALSE, while
  // Name, in the bank test, gives E_INVALIDARG.
  EXPECT_EQ(names->Lookup(8, text, sizeof text), S_FALSE);
  // The size includes the closing zero, so 4 bytes leave room for three letters.
  EXPECT_EQ(names->Name(0, text, 4), S_OK);
  EXPECT_STREQ(text, "Par") << "cut to the buffer";
  char small[4] = {};
  // A title is not shortened as a name is: if the buffer cannot hold it, the call fails.
  EXPECT_EQ(names->Title(small, sizeof small), E_INVALIDARG);
  LONG position = 0, index = -1, seen = 0;
  // FirstPosition and Next walk the list; Next moves position on itself, and any result but S_OK
  // ends the loop. The indexes must come in order from 0.
  ASSERT_EQ(names->FirstPosition(&position), S_OK);
  while (names->Next(&position, &index, text, sizeof text) == S_OK) EXPECT_EQ(index, seen++);
  EXPECT_EQ(seen, 8);
  EXPECT_EQ(names->Count(nullptr), E_POINTER);
  IUnknown* other = nullptr;
  EXPECT_EQ(names->QueryInterface(IID_INameListBase, reinterpret_cast<void**>(&other)), S_OK);
  other->Release();
  names->Release();
}

// The first value may run from -1 to 16383 and the second from -1 to 127. Each limit is tried
// along with a value just outside it. For a pair inside, the two calls differ only in what they
// return, S_FALSE or S_OK.
TEST_F(Instrument, TheRangeChecksAndTheSpareSlots) {
  struct Case {
    LONG a, b;
    bool inside;
  } cases[] = {{-1, -1, true}, {16383, 127, true}, {-2, 0, false}, {16384, 0, false}, {0, 128, false}, {0, -2, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(port->CheckRange(c.a, c.b), c.inside ? S_FALSE : E_INVALIDARG) << c.a << " " << c.b;
    EXPECT_EQ(port->CheckRangeOk(c.a, c.b), c.inside ? S_OK : E_INVALIDARG) << c.a << " " << c.b;
  }
  EXPECT_EQ(port->Unused14(1, 2, 3), S_FALSE);
  EXPECT_EQ(port->Unused15(1), S_FALSE);
  EXPECT_EQ(port->Unused16(1), S_FALSE);
}

// The instrument's time information comes from the host's tempo map, not the 120 BPM it starts with.
TEST_F(Instrument, TheTimeInformationFollowsTheHostsTempoMap) {
  clocks.tempo = 9050;
  // Asks the filter's host side afresh on each use, the way a plug-in would, and copies the
  // structure, since the pointer returned refers to memory the host owns.
  auto time = [&] {
    return *reinterpret_cast<const VstTimeInfo*>(
        library.callHost(audioMasterGetTime, 0, kVstPpqPosValid | kVstTempoValid, nullptr, 0.0f));
  };
  EXPECT_DOUBLE_EQ(time().tempo, 90.5);
  // No block is run between the change and the question, so the tempo has to be fetched from the
  // map when the plug-in asks.
  clocks.tempo = 15000;
  EXPECT_DOUBLE_EQ(time().tempo, 150.0);
}

TEST_F(Instrument, ConnectingToAHostWithoutATimeMapKeepsItsConverter) {
  // These two hosts end with the test body, before TearDown runs, so the filter must have let go
  // of them by then.
  TestHostClocks converterOnly(true, false);
  EXPECT_EQ(port->Connect(static_cast<IHostTimeConverter*>(&converterOnly)), E_NOINTERFACE);
  // Connect reports the missing map as an error and yet holds on to the converter, so a failed
  // result does not mean that nothing is connected.
  EXPECT_NE(filter->timeConverter(), nullptr);
  TestHostClocks neither(false, false);
  EXPECT_EQ(port->Connect(static_cast<IHostTimeConverter*>(&neither)), E_NOINTERFACE);
  // A new connection replaces the old one even when it fails: the converter of the previous host
  // is gone as well.
  EXPECT_EQ(filter->timeConverter(), nullptr);
  EXPECT_EQ(port->Disconnect(), S_OK);
  EXPECT_EQ(converterOnly.references, 1u);
  EXPECT_EQ(neither.references, 1u);
  EXPECT_EQ(clocks.references, 1u);
  // Puts the fixture's own clocks back, which also shows that connecting still works after failed
  // attempts and a disconnect.
  EXPECT_EQ(port->Connect(static_cast<IHostTimeConverter*>(&clocks)), S_OK);
}
