// The filter's saved state through real COM streams: its size and layout, round trips of the
// whole bank into a fresh filter, the dirty flag, a chunk-form plug-in, damaged states that must
// change nothing, streams that cannot tell their size, and saving while a graph runs.
#include <windows.h>
#include <objbase.h>
#include <strmif.h>
#include <vfwmsgs.h>
#include <evcode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "audio_types.h"
#include "filter_fixture.h"
#include "source_to_sink.h"
#include "host/vst_host.h"
#include "test_plugin_log.h"
#include "test_sink_filter.h"
#include "test_source_filter.h"

using namespace filter_test;

namespace {

using Bytes = std::vector<uint8_t>;

// The state begins with 12 wide characters of 2 bytes each, without a terminator; field offsets in
// the tests count from the start of the stream, this header included.
constexpr size_t kHeader = 24;

// Copies the bytes because an offset need not be aligned for a 32-bit read. The caller must keep
// offset + 4 within the bytes.
uint32_t wordAt(const Bytes& bytes, size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

// Overwrites four bytes in place and leaves the length alone, which lets a test falsify one field
// of an otherwise good state.
void putWord(Bytes& bytes, size_t offset, uint32_t value) { std::memcpy(bytes.data() + offset, &value, 4); }

// Returns a reference that the caller must release.
IPersistStream* persistOf(FilterHandle& filter) {
  IPersistStream* persist = nullptr;
  filter->NonDelegatingQueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
  return persist;
}

// Takes the length from Stat and reads from the beginning, since after a save the stream's
// position is at its end. It therefore needs a stream that supports Stat and Seek.
Bytes streamBytes(IStream* stream) {
  STATSTG info = {};
  // Without the name there is no string in the result to free.
  stream->Stat(&info, STATFLAG_NONAME);
  Bytes bytes(static_cast<size_t>(info.cbSize.QuadPart));
  LARGE_INTEGER zero = {};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  ULONG got = 0;
  if (!bytes.empty()) stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
  return bytes;
}

// Saves into a fresh memory stream; empty when saving fails.
Bytes save(FilterHandle& filter, BOOL clearDirty = TRUE) {
  IPersistStream* persist = persistOf(filter);
  IStream* stream = nullptr;
  // TRUE ties the memory to the stream, so the bytes must be copied out before the Release below.
  CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  Bytes bytes;
  if (persist->Save(stream, clearDirty) == S_OK) bytes = streamBytes(stream);
  stream->Release();
  persist->Release();
  return bytes;
}

// Returns a stream rewound to its first byte, ready for Load; the caller releases it. Empty bytes
// give an empty stream.
IStream* streamHolding(const Bytes& bytes) {
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  ULONG written = 0;
  if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  LARGE_INTEGER zero = {};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  return stream;
}

// Takes any IStream, so that tests can also load from a PlainStream, which can neither seek nor
// tell its size.
HRESULT loadFrom(FilterHandle& filter, IStream* stream) {
  IPersistStream* persist = persistOf(filter);
  const HRESULT hr = persist->Load(stream);
  persist->Release();
  return hr;
}

HRESULT load(FilterHandle& filter, const Bytes& bytes) {
  IStream* stream = streamHolding(bytes);
  const HRESULT hr = loadFrom(filter, stream);
  stream->Release();
  return hr;
}

// S_OK means changed since the last clearing save, S_FALSE means unchanged; both are success
// codes, so tests compare the exact value.
HRESULT isDirty(FilterHandle& filter) {
  IPersistStream* persist = persistOf(filter);
  const HRESULT hr = persist->IsDirty();
  persist->Release();
  return hr;
}

// Every program's name and values and the current program, read through the host wrapper.
struct Bank {
  std::vector<std::string> names;
  // Indexed by program, then by parameter.
  std::vector<std::vector<float>> values;
  int32_t current = 0;
  // Compares the floats exactly, which is right here because a state stores their bits without
  // conversion.
  bool operator==(const Bank&) const = default;
};

// Parameters can be read only from the selected program, so this walks through all of them and
// then selects the original again. Those selections appear in a test plug-in's log, so count
// changingCalls before calling this. Do not run it beside a thread that sets parameters.
Bank bankOf(VstHost* host) {
  Bank bank;
  bank.current = host->getProgram();
  for (int32_t p = 0; p < host->getNumPrograms(); ++p) {
    host->setProgram(p);
    char name[64] = {};
    host->getProgramName(p, name);
    bank.names.emplace_back(name);
    std::vector<float> values;
    for (int32_t i = 0; i < host->getNumParams(); ++i) values.push_back(host->getParameter(i));
    bank.values.push_back(values);
  }
  host->setProgram(bank.current);
  return bank;
}

// Distinct names and values in every program, and a current program other than 0.
void fillBank(VstHost* host, int32_t current) {
  const int32_t params = host->getNumParams();
  for (int32_t p = 0; p < host->getNumPrograms(); ++p) {
    host->setProgram(p);
    // 63 characters are the most that fit the 64-byte name field with its NUL, so program 0 tests
    // the limit.
    std::string name = p == 0 ? std::string(63, 'N') : "Saved " + std::to_string(p);
    host->setProgramName(p, name.data());
    for (int32_t i = 0; i < params; ++i) {
      // Gives steps from 1/21 to 20/21, so no value is 0 or 1. Program 1, parameter 2 gets (7 + 6)
      // % 20 + 1 = 14, hence 14/21. The pattern repeats every 20 programs, which the names still
      // tell apart.
      host->setParameter(i, static_cast<float>(((p * 7 + i * 3) % 20) + 1) / 21.0f);
    }
  }
  // The loop leaves the last program selected, so the wanted one is chosen at the end.
  host->setProgram(current);
}

// Asks for the chunk of the whole bank and copies it, because the pointer refers to memory this
// function does not own. No data or a size of 0 or less gives an empty result.
Bytes chunkOf(VstHost* host) {
  void* data = nullptr;
  const int32_t size = host->getChunk(false, &data);
  if (size <= 0 || !data) return {};
  const auto* bytes = static_cast<const uint8_t*>(data);
  return Bytes(bytes, bytes + size);
}

// The calls by which a load would change the plug-in.
size_t changingCalls(const TestPluginLibrary& plugin) {
  size_t count = 0;
  for (const TestPluginCall& call : plugin.calls()) {
    // Parameter changes are logged as a kind of their own, while program selection, names and
    // chunks come through the dispatcher and are told apart by opcode.
    if (call.kind == TestPluginCall::kSetParameter) ++count;
    if (call.kind == TestPluginCall::kDispatch &&
        (call.opcode == effSetProgram || call.opcode == effSetProgramName || call.opcode == effSetChunk))
      ++count;
  }
  return count;
}

// An IStream over bytes that cannot tell its size nor seek; it may report a read error after a
// number of bytes.
class PlainStream : public IStream {
public:
  // With the default limit the position cannot reach failAt, so reads end only where the data
  // does.
  PlainStream(Bytes data, size_t failAfter = SIZE_MAX) : bytes(std::move(data)), failAt(failAfter) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IStream) || IsEqualIID(iid, IID_ISequentialStream)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  // Does not delete at zero: the tests create these streams as local variables.
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  HRESULT STDMETHODCALLTYPE Read(void* dst, ULONG n, ULONG* got) override {
    // Bytes before the limit are still delivered. With 436 bytes and a limit of 426, a read
    // crossing 426 is cut short with S_FALSE and the next one fails.
    if (position >= failAt) return STG_E_READFAULT;
    size_t count = std::min<size_t>({n, bytes.size() - position, failAt - position});
    std::memcpy(dst, bytes.data() + position, count);
    position += count;
    largestRead = std::max<size_t>(largestRead, n);
    if (got) *got = static_cast<ULONG>(count);
    // A short read is reported as S_FALSE with the count in got, and at the end of the data the
    // count is 0.
    return count == n ? S_OK : S_FALSE;
  }
  // Takes at most writeRoom bytes, as a full medium would, and says it succeeded.
  HRESULT STDMETHODCALLTYPE Write(const void* src, ULONG n, ULONG* written) override {
    // A short write also returns S_OK, so the writer can notice the loss only by comparing the
    // written count with what it asked for.
    const size_t count = std::min<size_t>(n, writeRoom);
    bytes.insert(bytes.end(), static_cast<const uint8_t*>(src), static_cast<const uint8_t*>(src) + count);
    writeRoom -= count;
    if (written) *written = static_cast<ULONG>(count);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  // Together with the refused Seek this leaves a loader only one way to find the end of the data:
  // reading up to it.
  HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

  size_t largestRead = 0;
  // Zero by default, so a stream meant for saving must be given room first.
  size_t writeRoom = 0;

private:
  Bytes bytes;
  size_t failAt;
  size_t position = 0;
  // Starts at one for the variable that owns the object.
  ULONG references = 1;
};

// Runs against the real equaliser, with 64 programs of 37 parameters; each test makes its own
// filters from entry.
class EqualiserState : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(plugin.installed()); }

  ComApartment apartment;
  InstalledPlugin plugin{LINDREL_PLUGIN_FILE};
  PlugDescriptor entry = descriptorFor(plugin.path());
};

// The recording test plug-in (4 programs of 8 parameters), whose log shows every change.
class TestPluginState : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(plugin.installed());
    ASSERT_TRUE(library.loaded());
  }

  ComApartment apartment;
  InstalledPlugin plugin{TEST_PLUGIN_RECORDING, "test_plugin_recording.dll"};
  // Keeps the plug-in's library loaded for the whole test, so the filters a test creates one after
  // another write into the same log.
  TestPluginLibrary library{plugin.path().c_str()};
  PlugDescriptor entry = descriptorFor(plugin.path());
};

// The same arrangement with a plug-in that saves its bank as one opaque chunk instead of names and
// values.
class ChunkState : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(plugin.installed());
    ASSERT_TRUE(library.loaded());
  }

  ComApartment apartment;
  InstalledPlugin plugin{TEST_PLUGIN_CHUNKS, "test_plugin_chunks.dll"};
  TestPluginLibrary library{plugin.path().c_str()};
  PlugDescriptor entry = descriptorFor(plugin.path());
};

}  // namespace

// Checks the layout against literal offsets and sizes, so that a change to the format shows up
// here even if saving and loading still agree with each other.
TEST_F(EqualiserState, TheWholeBankIsWrittenFieldByFieldInGetSizeMaxBytes) {
  FilterHandle filter(entry);
  VstHost* host = filter->vstHost();
  fillBank(host, 5);
  const Bank before = bankOf(host);

  IPersistStream* persist = persistOf(filter);
  ULARGE_INTEGER sizeMax = {};
  ASSERT_EQ(persist->GetSizeMax(&sizeMax), S_OK);
  persist->Release();
  // 24 bytes of header, 4 words before the programs, 64 programs of 212 bytes and 3 words after
  // them: 24 + 16 + 13568 + 12.
  EXPECT_EQ(sizeMax.QuadPart, 13620u);

  const Bytes bytes = save(filter);
  ASSERT_EQ(bytes.size(), 13620u);
  // Saving has to select each program to read its values, so the original selection must be put
  // back.
  EXPECT_EQ(host->getProgram(), 5) << "saving selects the current program again";
  EXPECT_EQ(bankOf(host), before);

  const wchar_t* header = L"00000000000 ";
  EXPECT_EQ(std::memcmp(bytes.data(), header, kHeader), 0);
  EXPECT_EQ(wordAt(bytes, 24), 13596u);  // totalSize: the bytes after the header
  EXPECT_EQ(wordAt(bytes, 28), 0u);      // isChunk
  EXPECT_EQ(wordAt(bytes, 32), 64u);
  EXPECT_EQ(wordAt(bytes, 36), 37u);
  for (size_t p = 0; p < 64; ++p) {
    SCOPED_TRACE(p);
    // Each program takes 64 bytes of name and 37 floats, 212 in all. Program 1 starts at 252, and
    // program 63 ends at 13608, where the current program follows.
    const size_t start = 40 + p * 212;
    char name[64] = {};
    std::memcpy(name, bytes.data() + start, 64);
    EXPECT_EQ(std::string(name), before.names[p]);
    // Bytes left over from a longer name or from uninitialised memory would make two saves of the
    // same bank differ.
    for (size_t k = before.names[p].size(); k < 64; ++k) ASSERT_EQ(name[k], 0) << "padded with NUL";
    for (size_t i = 0; i < 37; ++i) {
      float value = 0;
      std::memcpy(&value, bytes.data() + start + 64 + 4 * i, 4);
      ASSERT_EQ(value, before.values[p][i]) << "parameter " << i;
    }
  }
  EXPECT_EQ(wordAt(bytes, 13608), 5u);  // currentProgram
  EXPECT_EQ(wordAt(bytes, 13612), 0u);
  EXPECT_EQ(wordAt(bytes, 13616), 0u);
}

TEST_F(EqualiserState, ARoundTripRestoresEveryNameValueAndTheCurrentProgramInAFreshFilter) {
  FilterHandle saved(entry);
  fillBank(saved->vstHost(), 17);
  const Bank bank = bankOf(saved->vstHost());
  Bytes bytes = save(saved);
  // The reserved words may hold anything.
  putWord(bytes, 13612, 0xdeadbeef);
  putWord(bytes, 13616, 0xffffffff);

  FilterHandle fresh(entry);
  // The fresh filter must differ beforehand, or the equality after the load would prove nothing.
  ASSERT_NE(bankOf(fresh->vstHost()), bank);
  ASSERT_EQ(load(fresh, bytes), S_OK);
  EXPECT_EQ(bankOf(fresh->vstHost()), bank);
  EXPECT_EQ(fresh->vstHost()->getProgram(), 17);
  // The altered reserved words are not carried along: both filters write zeros there.
  EXPECT_EQ(save(fresh), save(saved));
}

// Follows the flag through each event that can set or clear it; the steps build on one another, so
// their order matters.
TEST_F(EqualiserState, IsDirtyFollowsChangesSavesAndLoads) {
  FilterHandle filter(entry);
  VstHost* host = filter->vstHost();
  EXPECT_EQ(isDirty(filter), S_OK) << "dirty from construction";
  const Bytes state = save(filter, TRUE);
  EXPECT_EQ(isDirty(filter), S_FALSE);
  host->setParameter(3, 0.25f);
  EXPECT_EQ(isDirty(filter), S_OK);
  save(filter, FALSE);
  EXPECT_EQ(isDirty(filter), S_OK) << "a save that keeps the flag";
  save(filter, TRUE);
  EXPECT_EQ(isDirty(filter), S_FALSE);
  char name[] = "Renamed";
  host->setProgramName(0, name);
  EXPECT_EQ(isDirty(filter), S_OK);
  save(filter, TRUE);
  // One byte short is enough for the load to be refused.
  Bytes cut(state.begin(), state.end() - 1);
  EXPECT_EQ(load(filter, cut), VFW_E_INVALID_FILE_FORMAT);
  EXPECT_EQ(isDirty(filter), S_FALSE) << "a refused load changes nothing";
  EXPECT_EQ(load(filter, state), S_OK);
  // A successful load counts as a change even though the state came from this same filter.
  EXPECT_EQ(isDirty(filter), S_OK);
}

TEST_F(TestPluginState, AStateCutAtAnyByteIsRefusedAndChangesNothing) {
  FilterHandle source(entry);
  fillBank(source->vstHost(), 2);
  const Bytes bytes = save(source);
  // The 28 bytes are the 4 words before the programs and the 3 after. With 4 programs of 96 bytes
  // the state has 24 + 28 + 384 = 436 bytes.
  ASSERT_EQ(bytes.size(), kHeader + 28 + 4u * (64 + 4 * 8));

  FilterHandle target(entry);
  const Bank before = bankOf(target->vstHost());
  // Covers every prefix from 0 to 435 bytes, so the cut falls in the header, in each count, in
  // names, in values and in the closing words.
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    library.control()->clear();
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    const HRESULT hr = load(target, cut);
    EXPECT_TRUE(hr == VFW_E_INVALID_FILE_FORMAT || hr == VFW_E_FILE_TOO_SHORT) << std::hex << hr;
    // The whole state must be checked before the first call that changes the plug-in; applying
    // programs as they are read would fail here for the longer prefixes.
    ASSERT_EQ(changingCalls(library), 0u);
  }
  EXPECT_EQ(bankOf(target->vstHost()), before);
  // After all those refusals the same filter must still take the complete state.
  ASSERT_EQ(load(target, bytes), S_OK);
  EXPECT_EQ(bankOf(target->vstHost()), bankOf(source->vstHost()));
  EXPECT_EQ(bankOf(target->vstHost()).names[0], std::string(63, 'N')) << "names of 63 characters";
  EXPECT_EQ(target->vstHost()->getProgram(), 2);
}

TEST_F(TestPluginState, CountsThatDoNotFitTheBytesAreRefusedAndOthersAreRead) {
  FilterHandle source(entry);
  fillBank(source->vstHost(), 1);
  const Bytes bytes = save(source);
  constexpr size_t kTotalSize = 24, kIsChunk = 28, kNumPrograms = 32, kNumParams = 36;
  // One word is replaced in a state for 4 programs of 8 parameters. Nine parameters would need 4 *
  // 100 = 400 bytes of programs where 384 are present. A count of 0x40000000 times 4 bytes is 2 to
  // the power 32, which wraps to 0 in 32-bit arithmetic, so the size must be computed in a wider
  // type.
  struct Case {
    size_t offset;
    uint32_t value;
    bool loads;
  } cases[] = {
      {kTotalSize, 0, true},          {kTotalSize, 0xffffffff, true},   // ignored when read
      {kNumPrograms, 0, true},        {kNumPrograms, 1, true},          // fewer programs than held
      {kNumPrograms, 5, false},       {kNumPrograms, 100000, false},    {kNumPrograms, 0xffffffff, false},
      {kNumParams, 0, true},          {kNumParams, 1, true},
      {kNumParams, 9, false},         {kNumParams, 0x40000000, false},  {kNumParams, 0xffffffff, false},
      {kIsChunk, 1, true},  // read as a chunk of numPrograms bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " value " << c.value);
    // A new filter for each case, so that one that loads cannot affect the next.
    FilterHandle target(entry);
    const Bank before = bankOf(target->vstHost());
    Bytes changed = bytes;
    putWord(changed, c.offset, c.value);
    library.control()->clear();
    const HRESULT hr = load(target, changed);
    if (c.loads) {
      EXPECT_EQ(hr, S_OK);
    } else {
      EXPECT_EQ(hr, VFW_E_INVALID_FILE_FORMAT);
      // Counted before bankOf, whose own program selections would be logged too.
      EXPECT_EQ(changingCalls(library), 0u);
      EXPECT_EQ(bankOf(target->vstHost()), before);
    }
  }
}

TEST_F(TestPluginState, AStreamThatCannotTellItsSizeLoadsAndAReadErrorIsAFailure) {
  FilterHandle source(entry);
  fillBank(source->vstHost(), 3);
  const Bytes bytes = save(source);

  FilterHandle target(entry);
  PlainStream whole(bytes);
  ASSERT_EQ(loadFrom(target, &whole), S_OK);
  EXPECT_EQ(bankOf(target->vstHost()), bankOf(source->vstHost()));

  FilterHandle other(entry);
  const Bank before = bankOf(other->vstHost());
  // Fails within the closing 12 bytes, after all names and values have been delivered, so a loader
  // that applied them early would be caught.
  PlainStream failing(bytes, bytes.size() - 10);
  library.control()->clear();
  // A read error is reported differently from a state that merely ends too soon, which gives
  // VFW_E_INVALID_FILE_FORMAT or VFW_E_FILE_TOO_SHORT.
  EXPECT_EQ(loadFrom(other, &failing), E_FAIL);
  EXPECT_EQ(changingCalls(library), 0u);
  EXPECT_EQ(bankOf(other->vstHost()), before);
}

TEST_F(TestPluginState, AStreamThatTakesTooFewBytesFailsTheSaveAndThePluginsOwnChangesMarkDirty) {
  FilterHandle filter(entry);
  IPersistStream* persist = persistOf(filter);
  PlainStream full({});
  full.writeRoom = 100;  // the header and part of the state
  // The stream itself returned S_OK, so this error can come only from checking the number of bytes
  // written.
  EXPECT_EQ(persist->Save(&full, TRUE), STG_E_MEDIUMFULL);
  EXPECT_EQ(persist->IsDirty(), S_OK) << "a failed save leaves the filter dirty";
  IStream* stream = streamHolding({});
  ASSERT_EQ(persist->Save(stream, TRUE), S_OK);
  stream->Release();
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
  // Calls back into the host as the plug-in would when its own editor moves parameter 2.
  library.callHost(audioMasterAutomate, 2, 0, nullptr, 0.75f);
  EXPECT_EQ(persist->IsDirty(), S_OK) << "a change the plug-in reports";
  persist->Release();
}

TEST_F(ChunkState, TheBankChunkRoundTripsAndImpossibleChunkSizesAreRefused) {
  FilterHandle saved(entry);
  VstHost* host = saved->vstHost();
  Bytes chunk(5000);
  // Successive bytes differ by 13 modulo 256, so a chunk shifted by a few bytes would not compare
  // equal.
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>(i * 13 + 1);
  host->setChunk(false, static_cast<int32_t>(chunk.size()), chunk.data());
  host->setProgram(2);

  IPersistStream* persist = persistOf(saved);
  ULARGE_INTEGER sizeMax = {};
  persist->GetSizeMax(&sizeMax);
  persist->Release();
  // Besides the chunk there are 24 bytes of header, 3 words before the chunk and 3 after it. The
  // parameter count is absent in this form, so the chunk starts at 36 instead of 40.
  EXPECT_EQ(sizeMax.QuadPart, 5000u + 24 + 24);
  const Bytes bytes = save(saved);
  ASSERT_EQ(bytes.size(), sizeMax.QuadPart);
  EXPECT_EQ(wordAt(bytes, 24), 5024u);
  EXPECT_EQ(wordAt(bytes, 28), 1u);
  EXPECT_EQ(wordAt(bytes, 32), 5000u);
  EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), bytes.begin() + 36));
  EXPECT_EQ(wordAt(bytes, 36 + 5000), 2u);

  FilterHandle fresh(entry);
  ASSERT_EQ(load(fresh, bytes), S_OK);
  EXPECT_EQ(chunkOf(fresh->vstHost()), chunk);
  EXPECT_EQ(fresh->vstHost()->getProgram(), 2);

  // Only the size word changes. 5001 is one more than fits once the 12 closing bytes are counted;
  // 0x7fffffff is the largest signed 32-bit value and 0xffffffff is -1 when read as signed.
  struct Case {
    uint32_t size;
    HRESULT expected;
  } cases[] = {{0, S_OK}, {5001, VFW_E_INVALID_FILE_FORMAT}, {0x7fffffff, VFW_E_INVALID_FILE_FORMAT},
               {0xffffffff, VFW_E_INVALID_FILE_FORMAT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    FilterHandle target(entry);
    const Bytes initial = chunkOf(target->vstHost());
    Bytes changed = bytes;
    putWord(changed, 32, c.size);
    EXPECT_EQ(load(target, changed), c.expected);
    if (FAILED(c.expected)) {
      EXPECT_EQ(chunkOf(target->vstHost()), initial);
    }
    // The same through a stream that cannot tell its size: read in pieces, never allocated whole.
    PlainStream plain(changed);
    // Reuses the target: after a refusal it must still hold its initial chunk, so the second
    // comparison stays valid.
    EXPECT_EQ(loadFrom(target, &plain), c.expected);
    if (FAILED(c.expected)) {
      EXPECT_EQ(chunkOf(target->vstHost()), initial);
    }
  }
}

TEST_F(EqualiserState, SavingAndLoadingWhileAGraphRunsKeepsTheAudioWhole) {
  FilterHandle filter(entry);
  Graph graph;
  ASSERT_TRUE(graph.ready());
  IBaseFilter* base = filter.baseFilter();
  ASSERT_EQ(graph.add(base, L"Orvik Lindrel DX"), S_OK);
  base->Release();

  std::vector<testfilters::SourceSample> samples(120);
  for (size_t s = 0; s < samples.size(); ++s) {
    std::vector<float> values(2 * 256);
    // Sample s starts at (s * 512) % 1000 thousandths, so sample 1 begins with 0.512. The starts
    // repeat only after 125 samples, so a lost, doubled or swapped block among these 120 would be
    // seen.
    for (size_t k = 0; k < values.size(); ++k) values[k] = static_cast<float>((s * values.size() + k) % 1000) / 1000.0f;
    const auto* raw = reinterpret_cast<const BYTE*>(values.data());
    samples[s].data.assign(raw, raw + values.size() * sizeof(float));
  }
  const dshowbase::CMediaType type = testfilters::floatStereo(44100);
  testfilters::TestSourceFilter* source = testfilters::TestSourceFilter::Create(type, samples);
  testfilters::TestSinkFilter* sink = testfilters::TestSinkFilter::Create([](const AM_MEDIA_TYPE&) { return true; });
  ASSERT_EQ(graph.add(source, L"Source"), S_OK);
  ASSERT_EQ(graph.add(sink, L"Sink"), S_OK);
  IPin* input = filter.pin(0);
  IPin* output = filter.pin(1);
  ASSERT_EQ(graph.connect(source->OutputPin(), input), S_OK);
  ASSERT_EQ(graph.connect(output, sink->InputPin()), S_OK);

  // Power off passes the audio through bit for bit, so every sample must arrive as it was sent
  // whatever the saves and loads (which restore this same state) do around the blocks.
  filter->vstHost()->setParameter(0, 0.0f);
  // Taken after the power parameter is set, so the repeated loads keep power off.
  const Bytes state = save(filter);
  // Shared with the saving thread, hence atomic. Failures are counted there and checked here after
  // the join.
  std::atomic<bool> done{false};
  std::atomic<int> rounds{0};
  std::atomic<int> failures{0};
  std::thread saver([&] {
    // COM is initialised per thread, and this one creates streams of its own.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    while (!done) {
      // Each save must equal the reference exactly, which also shows that no save sees a
      // half-finished load or block.
      if (save(filter) != state) ++failures;
      if (load(filter, state) != S_OK) ++failures;
      ++rounds;
      // A host saves now and then; back to back, the lock would never pass to the stream.
      Sleep(1);
    }
    CoUninitialize();
  });
  EXPECT_EQ(graph.runToCompletion(60000), EC_COMPLETE);
  // Must be set before the join, as the thread's loop ends only on this flag.
  done = true;
  saver.join();
  EXPECT_GT(rounds.load(), 0);
  std::printf("%d saves and loads while the graph ran\n", rounds.load());
  EXPECT_EQ(failures.load(), 0);

  const std::vector<testfilters::ReceivedSample> received = sink->Samples();
  ASSERT_EQ(received.size(), samples.size());
  for (size_t s = 0; s < samples.size(); ++s) ASSERT_EQ(received[s].data, samples[s].data) << "sample " << s;
  EXPECT_EQ(graph.stop(), S_OK);
  input->Release();
  output->Release();
  source->Release();
  sink->Release();
}

// A host that sets parameters on one thread while another saves: every change lands in the
// current program, never in one the save has selected for a moment, in the plug-in and in
// every saved bank.
TEST_F(EqualiserState, ParameterChangesDuringSavesLandOnlyInTheCurrentProgram) {
  FilterHandle filter(entry);
  VstHost* host = filter->vstHost();
  fillBank(host, 5);
  const Bank before = bankOf(host);
  constexpr int kSets = 20000;
  constexpr int kSaves = 200;
  constexpr DWORD kChanged = 21;  // Middle's Freq
  std::atomic<int> sets{0};
  std::thread setter([&] {
    for (int n = 0; n < kSets; ++n) {
      // Goes through the filter's own parameter call, the path a host uses, while the save on the
      // other thread selects one program after another.
      filter->SetParam(kChanged, static_cast<float>(n % 1000) / 1000.0f);
      sets = n + 1;
    }
  });
  std::vector<Bytes> saved;
  for (int n = 0; n < kSaves; ++n) saved.push_back(save(filter));
  // The bank may be read only after this, because bankOf changes the selected program itself.
  setter.join();
  const int setsDuringSaves = sets.load();
  std::printf("%d of %d sets ran while %d saves were made\n", setsDuringSaves, kSets, kSaves);

  Bank after = bankOf(host);
  EXPECT_EQ(after.current, 5);
  // The last set has n = 19999, so the value must be 999/1000; a lost final change would leave
  // another.
  EXPECT_EQ(after.values[5][kChanged], static_cast<float>((kSets - 1) % 1000) / 1000.0f);
  // Program 5 was meant to change, so its old values are put back and the comparison covers all
  // the others.
  after.values[5] = before.values[5];
  EXPECT_TRUE(after == before) << "a change landed in another program";

  // Each saved bank: every program but the current one as it was before.
  const size_t programBytes = 64 + 4 * 37;
  for (const Bytes& bytes : saved) {
    ASSERT_EQ(bytes.size(), 13620u);
    for (int p = 0; p < 64; ++p) {
      // What the current program holds in a save depends on how many sets had run by then.
      if (p == 5) continue;
      // Skips the header, the 4 leading words, the earlier programs and this one's name. For
      // program 6 that is 24 + 16 + 1272 + 64 = 1376.
      const size_t at = kHeader + 16 + static_cast<size_t>(p) * programBytes + 64;
      for (int i = 0; i < 37; ++i) {
        float value = 0.0f;
        std::memcpy(&value, bytes.data() + at + 4 * static_cast<size_t>(i), 4);
        ASSERT_EQ(value, before.values[static_cast<size_t>(p)][static_cast<size_t>(i)]) << "program " << p << " parameter " << i;
      }
    }
  }
}

// A host that saves over and over during playback: the blocks keep coming, none held back
// for longer than a few milliseconds by a save.
TEST_F(EqualiserState, AudioKeepsFlowingWhileAThreadSavesInALoop) {
  FilterHandle filter(entry);
  std::vector<testfilters::SourceSample> samples(1000);
  // 256 frames of 8 bytes, two floats each. Silence will do, since only arrival times and the
  // number of blocks are checked.
  for (auto& sample : samples) sample.data.assign(256 * 8, 0);
  SourceToSink graph(filter.get(), testfilters::floatStereo(44100), std::move(samples));
  ASSERT_TRUE(graph.connected);
  std::atomic<bool> done{false};
  std::atomic<int> saves{0};
  std::thread saver([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // Back to back, as many as the test may spend time on.
    while (!done && saves < 100) {
      save(filter);
      ++saves;
    }
    CoUninitialize();
  });
  EXPECT_EQ(graph.graph.runToCompletion(120000), EC_COMPLETE);
  done = true;
  saver.join();
  const std::vector<testfilters::ReceivedSample> received = graph.sink->Samples();
  ASSERT_EQ(received.size(), 1000u);
  double longest = 0.0;
  // Measures from one arrival to the next, so it starts with the second block and leaves out the
  // start-up time.
  for (size_t s = 1; s < received.size(); ++s) longest = std::max(longest, received[s].arrivalMs - received[s - 1].arrivalMs);
  std::printf("%d saves; the longest wait between two blocks %.2f ms\n", saves.load(), longest);
  EXPECT_GE(saves.load(), 5) << "the saves must overlap the playback";
  // A block holds 256 / 44100 s, about 5.8 ms of audio, so the limit allows for roughly eight
  // blocks of scheduling delay.
  EXPECT_LT(longest, 50.0) << "a save held the audio back";
}
