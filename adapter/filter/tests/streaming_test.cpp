// Audio through the filter as a DirectX host plays it. The reference is the equaliser itself,
// driven directly through its VST entry with the same blocks: Wine's own file source, WAVE
// parser, sample grabbers and null renderer around the filter for 16-bit files, the team's
// test source and sink for what Wine's filters cannot produce.
#include <windows.h>
#include <control.h>
#include <evcode.h>
#include <mmreg.h>
#include <qedit.h>
#include <strmif.h>
#include <uuids.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "audio_types.h"
#include "filter_fixture.h"
#include "source_to_sink.h"
#include "reference_plugin.h"
#include "test_plugin_log.h"
#include "test_sink_filter.h"
#include "test_source_filter.h"

using namespace filter_test;

namespace {

// Wine's WAVE parser, sample grabber and null renderer; mingw-w64's headers do not name them.
const CLSID kWaveParserClsid = {0xd51bd5a1, 0x7548, 0x11cf, {0xa5, 0x20, 0x00, 0x80, 0xc7, 0x7e, 0xf5, 0x8a}};
const CLSID kSampleGrabberClsid = {0xc1f400a0, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};
const CLSID kNullRendererClsid = {0xc1f400a4, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};
constexpr long kRunTimeoutMs = 60000;

// Every band on, with gains away from 0 dB, so that the equaliser changes the audio.
const struct {
  // The same index and value go to the filter and to the reference, so a change to this table
  // keeps both sides in step.
  int32_t index;
  float value;
} kSettings[] = {{8, 1.0f},  {9, 0.1f},  {12, 1.0f}, {15, 0.8f}, {16, 1.0f}, {19, 0.2f}, {20, 1.0f},
                 {23, 0.9f}, {24, 1.0f}, {27, 0.3f}, {28, 1.0f}, {31, 0.7f}, {32, 1.0f}, {33, 0.8f}};

// Both sides get the same values in the same order. The tests call it before the first block is
// played, because a setting that reached one side later would make the outputs differ. The
// reference has to be ready by then.
void applySettings(DxPlugFilter* filter, ReferencePlugin& reference) {
  for (const auto& setting : kSettings) {
    EXPECT_EQ(filter->SetParam(static_cast<DWORD>(setting.index), setting.value), S_OK);
    reference.setParameter(setting.index, setting.value);
  }
}

// Appends the low count bytes of value, lowest first, as RIFF wants them: 44100 (0xAC44) with
// count 4 becomes 44 AC 00 00. count may be at most 4, as value has 32 bits.
void put(std::vector<char>& bytes, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 16-bit stereo WAV file in the temporary folder, removed with the object: a loud sweep, so
// that the equalised result reaches full scale now and then.
class WaveFile {
public:
  // Builds the whole file in memory, a 44-byte header followed by 4 bytes for each frame, and
  // writes it in one go. The samples are also kept in pcm, so that a test can compare what the
  // filter was given with what the file holds.
  WaveFile(uint32_t rate, uint32_t frames) {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    char name[MAX_PATH] = {};
    // With 0 as its third argument the call picks an unused name and creates an empty file under
    // it; the write at the end fills that file and the destructor deletes it.
    GetTempFileNameA(folder, "wav", 0, name);
    path = name;
    std::vector<char> bytes;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the audio. 33075 frames give 36 + 132300 = 132336.
    put(bytes, 36 + frames * 4, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(bytes, 16, 4);
    put(bytes, WAVE_FORMAT_PCM, 2);
    put(bytes, 2, 2);
    put(bytes, rate, 4);
    // Bytes per second: two channels of two bytes make 4 bytes a frame, so 44100 frames a second
    // need 176400. The next field is that frame size, and the one after it the bits of a single
    // value.
    put(bytes, rate * 4, 4);
    put(bytes, 4, 2);
    put(bytes, 16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put(bytes, frames * 4, 4);
    for (uint32_t k = 0; k < frames; ++k) {
      const double t = static_cast<double>(k) / rate;
      // The phase grows with the square of t, so the pitch at time t is 50 + 8000t Hz: 50 Hz at
      // the start and 6050 Hz after three quarters of a second. The sweep therefore crosses many
      // of the equaliser's frequencies.
      const auto left = static_cast<int16_t>(30000.0 * std::sin(2.0 * 3.141592653589793 * (50.0 + 4000.0 * t) * t));
      // A steady 1000 Hz tone, unlike the left channel, so that swapped or mixed channels show up
      // as differing values.
      const auto right = static_cast<int16_t>(20000.0 * std::sin(2.0 * 3.141592653589793 * 1000.0 * t));
      pcm.push_back(left);
      pcm.push_back(right);
      put(bytes, static_cast<uint16_t>(left), 2);
      put(bytes, static_cast<uint16_t>(right), 2);
    }
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the constructor returns and a reader can open it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~WaveFile() { DeleteFileA(path.c_str()); }
  std::wstring widePath() const { return std::wstring(path.begin(), path.end()); }
  // Interleaved left and right, two values a frame: frame n starts at index 2n, and the size in
  // bytes is twice the number of values.
  std::vector<int16_t> pcm;

private:
  std::string path;
};

// One sample as it looked when it passed. object is the sample's address, kept to tell whether two
// grabbers saw the same one; no reference is held, so it may be compared but not dereferenced.
struct Grabbed {
  std::vector<BYTE> data;
  const void* object = nullptr;
};

// Keeps a copy of every sample a Wine sample grabber passes on.
class GrabberRecord : public ISampleGrabberCB {
public:
  // Hands out the pointer without counting it, in line with AddRef and Release, whose fixed
  // results keep no count.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISampleGrabberCB)) {
      *result = static_cast<ISampleGrabberCB*>(this);
      return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the test's stack, longer than the grabber.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // The graph calls this while it streams, as the test thread waits in waitForBytes, so samples is
  // touched under the lock only. The bytes are copied at once because the filter passes the same
  // sample on with its result in it; a pointer kept from the first grabber would later show the
  // output.
  HRESULT STDMETHODCALLTYPE SampleCB(double, IMediaSample* sample) override {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    Grabbed grabbed;
    grabbed.data.assign(data, data + sample->GetActualDataLength());
    grabbed.object = sample;
    std::lock_guard<std::mutex> guard(lock);
    samples.push_back(std::move(grabbed));
    return S_OK;
  }
  // Not used: createGrabber registers the callback with method 0, which selects SampleCB.
  HRESULT STDMETHODCALLTYPE BufferCB(double, BYTE*, long) override { return S_OK; }

  // Waits (up to milliseconds) until bytes have passed.
  bool waitForBytes(size_t bytes, DWORD milliseconds) {
    // Adds up what has been recorded, again every 5 ms. The total is checked before the clock, so
    // bytes that are already there count even with a timeout of 0.
    const ULONGLONG until = GetTickCount64() + milliseconds;
    for (;;) {
      {
        // The inner block ends before the sleep, so SampleCB can take the lock and add samples in
        // the meantime.
        std::lock_guard<std::mutex> guard(lock);
        size_t total = 0;
        for (const Grabbed& sample : samples) total += sample.data.size();
        if (total >= bytes) return true;
      }
      if (GetTickCount64() > until) return false;
      Sleep(5);
    }
  }

  // Swapping leaves the record empty, so the next run counts from zero. For the same reason
  // waitForBytes has to come before take: afterwards the bytes are no longer there to be counted.
  std::vector<Grabbed> take() {
    std::lock_guard<std::mutex> guard(lock);
    std::vector<Grabbed> taken;
    taken.swap(samples);
    return taken;
  }

private:
  std::mutex lock;
  std::vector<Grabbed> samples;
};

// Returns a filter the caller must release, or null if it could not be created. The record is
// registered by address and has to outlive the grabber.
IBaseFilter* createGrabber(GrabberRecord& record) {
  IBaseFilter* filter = createFilter(kSampleGrabberClsid);
  if (!filter) return nullptr;
  ISampleGrabber* grabber = nullptr;
  if (SUCCEEDED(filter->QueryInterface(IID_ISampleGrabber, reinterpret_cast<void**>(&grabber)))) {
    AM_MEDIA_TYPE type = {};
    // Just the major type is set: the grabber insists on audio but leaves the format to the
    // filters on either side.
    type.majortype = MEDIATYPE_Audio;
    grabber->SetMediaType(&type);
    // No buffering inside the grabber, as the record makes its own copy. The 0 in the next call
    // asks for SampleCB, which gets the media sample itself, and the tests need its address.
    grabber->SetBufferSamples(FALSE);
    grabber->SetCallback(&record, 0);
    grabber->Release();
  }
  return filter;
}

// Reader, parser, sample grabber, the filter, sample grabber, null renderer.
class WineGraph {
public:
  // The filter must already be in the graph; the other five are created, added and connected here.
  // Any failure returns early with connected still false, which is why the tests check that flag
  // first. The destructor copes with a half-built chain.
  WineGraph(Graph& graphIn, const WaveFile& wave, IBaseFilter* filter) : graph(graphIn) {
    filters[0] = createFilter(CLSID_AsyncReader);
    filters[1] = createFilter(kWaveParserClsid);
    filters[2] = createGrabber(before);
    filters[3] = filter;
    // Takes a reference for slot 3, so that the destructor can release all six slots alike.
    filter->AddRef();
    filters[4] = createGrabber(after);
    filters[5] = createFilter(kNullRendererClsid);
    // Checked once all slots are filled, so what was created is already in the array and gets
    // released even if a neighbour is missing.
    for (IBaseFilter* each : filters) {
      if (!each) return;
    }
    IFileSourceFilter* file = nullptr;
    if (FAILED(filters[0]->QueryInterface(IID_IFileSourceFilter, reinterpret_cast<void**>(&file)))) return;
    const HRESULT loaded = file->Load(wave.widePath().c_str(), nullptr);
    file->Release();
    if (FAILED(loaded)) return;
    const wchar_t* names[] = {L"Reader", L"Parser", L"Grabber before", L"Orvik Lindrel DX", L"Grabber after", L"Renderer"};
    for (int i = 0; i < 6; ++i) {
      // Slot 3 is skipped because the test has added it itself; its name in the list above just
      // keeps the indexes aligned.
      if (i != 3 && FAILED(graph.add(filters[i], names[i]))) return;
    }
    // Connects from the reader downwards and looks the pins up just before each step, since a
    // parser can offer its output pin only after its input has been connected and the file format
    // is known.
    for (int i = 0; i < 5; ++i) {
      IPin* out = firstPin(filters[i], PINDIR_OUTPUT);
      IPin* in = firstPin(filters[i + 1], PINDIR_INPUT);
      // A missing pin counts as a failed connection. The pins found are released either way,
      // before the result is looked at.
      const HRESULT result = out && in ? graph.connect(out, in) : E_FAIL;
      if (out) out->Release();
      if (in) in->Release();
      if (FAILED(result)) return;
    }
    connected = true;
  }
  // Takes its five filters out of the graph, then drops its references; slot 3 stays in the graph,
  // where the test put it. The records are members and so still exist while the grabbers pointing
  // at them are released.
  ~WineGraph() {
    for (int i = 0; i < 6; ++i) {
      if (!filters[i]) continue;
      if (i != 3) graph.get()->RemoveFilter(filters[i]);
      filters[i]->Release();
    }
  }
  // A copy would release the six filters a second time, and the grabbers would go on reporting to
  // the original's records.
  WineGraph(const WineGraph&) = delete;
  WineGraph& operator=(const WineGraph&) = delete;

  // Sets the start back to 0 and leaves the stop position alone. Needs a connected chain, as the
  // parser's output pin is used unchecked.
  HRESULT rewind() {
    // The parser's own seeking, as the filter does not pass seeking on.
    IPin* parserOut = firstPin(filters[1], PINDIR_OUTPUT);
    IMediaSeeking* seeking = nullptr;
    const HRESULT found = parserOut->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking));
    parserOut->Release();
    if (FAILED(found)) return found;
    LONGLONG position = 0;
    const HRESULT result =
        seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    seeking->Release();
    return result;
  }

  // Held by reference and used in the destructor, so the graph has to be declared before the chain
  // in a test.
  Graph& graph;
  IBaseFilter* filters[6] = {};
  // before records what goes into the filter and after what comes out, each with its own lock.
  GrabberRecord before;
  GrabberRecord after;
  bool connected = false;
};

// COM is set up first and, as members are destroyed in reverse, closed last. The reference gets a
// copy of the plug-in under another file name, so that Windows loads it as a separate module with
// its own globals and the two instances cannot influence each other through them.
class Streaming : public ::testing::Test {
protected:
  ComApartment apartment;
  InstalledPlugin plugin{LINDREL_PLUGIN_FILE};
  InstalledPlugin referenceCopy{LINDREL_PLUGIN_FILE, "Reference_Lindrel.dll"};
};


// size is in bytes, so callers multiply the number of values by 4 for floats or by 2 for 16-bit
// samples.
std::vector<BYTE> bytesOf(const void* data, size_t size) {
  const auto* begin = static_cast<const BYTE*>(data);
  return std::vector<BYTE>(begin, begin + size);
}

}  // namespace

TEST_F(Streaming, Pcm16FilesThroughWinesFiltersComeOutAsThePluginGivesThem) {
  for (uint32_t rate : {44100u, 96000u}) {
    SCOPED_TRACE(rate);
    PlugDescriptor entry = descriptorFor(plugin.path());
    FilterHandle filter(entry);
    // Runs at the file's rate, because an equaliser's coefficients depend on it; another rate
    // would give other values for the same settings.
    ReferencePlugin reference(referenceCopy.path(), static_cast<int32_t>(rate));
    ASSERT_TRUE(reference.ready());
    Graph graph;
    IBaseFilter* base = filter.baseFilter();
    ASSERT_EQ(graph.add(base, L"Orvik Lindrel DX"), S_OK);
    // Three quarters of a second: 33075 frames at 44100 Hz and 72000 at 96000 Hz.
    WaveFile wave(rate, rate * 3 / 4);
    WineGraph chain(graph, wave, base);
    // Drops the reference that baseFilter handed out; the graph and the chain hold their own.
    base->Release();
    ASSERT_TRUE(chain.connected) << "Wine's WAVE parser needs GStreamer's base and good plug-ins";
    applySettings(filter.get(), reference);

    // Run, stop, go back to the start and run again: each run is the whole file, once, and
    // the second starts as clean as the first.
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run);
      if (run > 0) {
        // Both sides go back together: the parser to the start of the file, the reference to a
        // cleared state. If the filter carried anything over from the first run, the second would
        // differ from the reference.
        ASSERT_EQ(chain.rewind(), S_OK);
        reference.restart();
      }
      ASSERT_EQ(graph.runToCompletion(kRunTimeoutMs), EC_COMPLETE);
      // Wine's graph may report the first run's completion again at once.
      EXPECT_TRUE(chain.after.waitForBytes(wave.pcm.size() * 2, kRunTimeoutMs));
      // Stopped before the records are emptied, so that no sample can arrive between the two calls
      // to take.
      ASSERT_EQ(graph.stop(), S_OK);
      const std::vector<Grabbed> in = chain.before.take();
      const std::vector<Grabbed> out = chain.after.take();
      std::vector<int16_t> whole;
      for (const Grabbed& block : in) {
        const std::vector<int16_t> values = pcm16Of(block.data);
        whole.insert(whole.end(), values.begin(), values.end());
      }
      EXPECT_TRUE(whole == wave.pcm) << "the filter was given the file, nothing lost or repeated: " << whole.size() << " values of " << wave.pcm.size() << ", in " << in.size() << " blocks, first " << (whole.empty() ? 0 : whole[0]);
      // One sample out for each one in, which lets the loop below pair them by index.
      ASSERT_EQ(out.size(), in.size());
      size_t differing = 0;
      size_t changed = 0;
      for (size_t b = 0; b < in.size(); ++b) {
        EXPECT_EQ(out[b].object, in[b].object) << "the input sample itself goes on";
        // The reference gets the recorded input cut into the same blocks, and keeps its state from
        // one to the next as the filter does. Blocks must therefore be processed in order and
        // without a gap.
        std::vector<int16_t> expected = pcm16Of(in[b].data);
        reference.processPcm16(expected, 2);
        const std::vector<int16_t> got = pcm16Of(out[b].data);
        ASSERT_EQ(got.size(), expected.size()) << "block " << b;
        for (size_t k = 0; k < got.size(); ++k) {
          // Each unequal pair adds 1. One total is checked after the loop, so a mismatch gives one
          // message instead of thousands.
          differing += got[k] != expected[k];
          changed += got[k] != wave.pcm[0];
        }
      }
      EXPECT_EQ(differing, 0u);
      EXPECT_GT(changed, whole.size() / 2);
    }
  }
}

TEST_F(Streaming, OwnSourceCasesComeOutAsThePluginGivesThem) {
  struct Case {
    const char* name;
    WORD tag;
    WORD channels;
    // The sizes vary within a case, so a filter that relied on a constant block length would show
    // up here.
    std::vector<int32_t> blocks;  // frames of each sample
    bool timed;
  };
  const Case cases[] = {
      {"float stereo, timed", WAVE_FORMAT_IEEE_FLOAT, 2, {512, 512, 300}, true},
      {"float stereo, no time stamps", WAVE_FORMAT_IEEE_FLOAT, 2, {1024, 1024}, false},
      {"float mono", WAVE_FORMAT_IEEE_FLOAT, 1, {512, 700}, true},
      {"16-bit mono", WAVE_FORMAT_PCM, 1, {441, 441}, true},
      {"16-bit stereo, longer than the buffers", WAVE_FORMAT_PCM, 2, {256, 40000, 100}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlugDescriptor entry = descriptorFor(plugin.path());
    // Two of the cases are mono, so the stereo-only mark is cleared for the entry they all use.
    entry.stereoOnly = 0;
    FilterHandle filter(entry);
    ReferencePlugin reference(referenceCopy.path(), 44100);
    ASSERT_TRUE(reference.ready());
    applySettings(filter.get(), reference);

    std::vector<testfilters::SourceSample> samples;
    REFERENCE_TIME time = 0;
    size_t position = 0;
    for (int32_t frames : c.blocks) {
      testfilters::SourceSample sample;
      // Values rather than frames: 512 frames are 1024 values in stereo and 512 in mono.
      const size_t values = static_cast<size_t>(frames) * c.channels;
      if (c.tag == WAVE_FORMAT_IEEE_FLOAT) {
        std::vector<float> data(values);
        // Beyond full scale too: float streams carry it unchanged.
        for (size_t k = 0; k < values; ++k) data[k] = 1.2f * static_cast<float>(std::sin(0.013 * static_cast<double>(position + k)));
        sample.data = bytesOf(data.data(), values * 4);
      } else {
        std::vector<int16_t> data(values);
        for (size_t k = 0; k < values; ++k) data[k] = static_cast<int16_t>(32767.0 * std::sin(0.021 * static_cast<double>(position + k)));
        sample.data = bytesOf(data.data(), values * 2);
      }
      // Counts values over all blocks, so the sine goes on across a block boundary without a jump.
      position += values;
      sample.hasTimes = c.timed;
      sample.start = time;
      // In units of 100 ns: 512 frames give 116099, the fraction dropped. The LL is needed because
      // 512 * 10000000 does not fit in 32 bits. Each start is the previous stop, so the stamps
      // leave no gaps.
      time += frames * 10000000LL / 44100;
      sample.stop = time;
      // True for the first sample only, as the list is still empty then; the loop below expects
      // the mark to come out the same way.
      sample.discontinuity = samples.empty();
      samples.push_back(sample);
    }
    const dshowbase::CMediaType type = testfilters::audioType(c.tag, c.channels, c.tag == WAVE_FORMAT_PCM ? 16 : 32);
    SourceToSink graph(filter.get(), type, samples);
    ASSERT_TRUE(graph.connected);
    ASSERT_EQ(graph.graph.runToCompletion(kRunTimeoutMs), EC_COMPLETE);
    const std::vector<testfilters::ReceivedSample> received = graph.sink->Samples();
    // Also holds for the block of 40000 frames: it has to arrive as one sample, not split up.
    ASSERT_EQ(received.size(), samples.size());
    for (size_t s = 0; s < samples.size(); ++s) {
      SCOPED_TRACE(s);
      EXPECT_EQ(received[s].hasStart, c.timed);
      EXPECT_EQ(received[s].discontinuity, samples[s].discontinuity);
      if (c.tag == WAVE_FORMAT_IEEE_FLOAT) {
        std::vector<float> expected = floatsOf(samples[s].data);
        reference.processFloat(expected, c.channels);
        // Compared without a tolerance: the same plug-in code given the same blocks must produce
        // identical floats.
        EXPECT_TRUE(floatsOf(received[s].data) == expected);
      } else {
        std::vector<int16_t> expected = pcm16Of(samples[s].data);
        reference.processPcm16(expected, c.channels);
        EXPECT_TRUE(pcm16Of(received[s].data) == expected);
        // Guards against a test that passes because nothing happened: if the settings had no
        // effect on either side, the comparison above would hold as well.
        EXPECT_FALSE(pcm16Of(received[s].data) == pcm16Of(samples[s].data));
      }
    }
  }
}

// An application seeks the graph through the filter (graph, renderer, grabber, the filter's
// output pin, up to the parser); what comes after the seek is a render of the file from there.
TEST_F(Streaming, ASeekThroughTheFilterGivesARenderFromTheNewPosition) {
  // One second of audio. The seek goes to 5000000 * 100 ns = 0.5 s, which is frame 22050 and, with
  // two values a frame, index 44100 in the file's samples.
  constexpr uint32_t kRate = 44100;
  constexpr uint32_t kFrames = kRate;
  constexpr LONGLONG kSeekTo = 5000000;  // half a second, in 100 ns
  constexpr size_t kSeekFrame = kRate / 2;
  PlugDescriptor entry = descriptorFor(plugin.path());
  FilterHandle filter(entry);
  ReferencePlugin reference(referenceCopy.path(), static_cast<int32_t>(kRate));
  ASSERT_TRUE(reference.ready());
  Graph graph;
  IBaseFilter* base = filter.baseFilter();
  ASSERT_EQ(graph.add(base, L"Orvik Lindrel DX"), S_OK);
  WaveFile wave(kRate, kFrames);
  WineGraph chain(graph, wave, base);
  base->Release();
  ASSERT_TRUE(chain.connected) << "Wine's WAVE parser needs GStreamer's base and good plug-ins";
  applySettings(filter.get(), reference);

  IPin* output = filter.pin(1);
  IMediaSeeking* pinSeeking = nullptr;
  ASSERT_EQ(output->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&pinSeeking)), S_OK);
  output->Release();
  LONGLONG duration = 0;
  EXPECT_EQ(pinSeeking->GetDuration(&duration), S_OK) << "answered by the parser";
  // 44100 frames at 44100 Hz are one second, or 10000000 units of 100 ns.
  EXPECT_EQ(duration, 10000000);
  pinSeeking->Release();

  // Paused, the renderer holds the first sample and the filter has played some of the file.
  IMediaControl* control = nullptr;
  ASSERT_EQ(graph.get()->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
  control->Pause();
  OAFilterState state = State_Stopped;
  // Pausing may finish later than the call that asks for it. GetState waits up to 10 seconds and
  // gives S_OK only once the graph has really paused, so the seek below meets a filter that has
  // already been at work.
  EXPECT_EQ(control->GetState(10000, &state), S_OK);
  control->Release();
  IMediaSeeking* seeking = nullptr;
  ASSERT_EQ(graph.get()->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)), S_OK);
  LONGLONG position = kSeekTo;
  const HRESULT sought = seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  seeking->Release();
  ASSERT_EQ(sought, S_OK);
  ASSERT_EQ(graph.runToCompletion(kRunTimeoutMs), EC_COMPLETE);
  // 22050 frames remain after the seek, so 44100 values or 88200 bytes.
  const size_t afterSeekValues = (kFrames - kSeekFrame) * 2;
  EXPECT_TRUE(chain.after.waitForBytes(afterSeekValues * 2, kRunTimeoutMs));
  ASSERT_EQ(graph.stop(), S_OK);
  const std::vector<Grabbed> in = chain.before.take();
  const std::vector<Grabbed> out = chain.after.take();

  // The blocks from the new position are the last ones in, and (none flushed) the last ones out.
  size_t first = in.size();
  // Walks back from the last block until half a second has been collected; first then marks the
  // earliest block after the seek.
  size_t values = 0;
  while (first > 0 && values < afterSeekValues) values += in[--first].data.size() / 2;
  // Exact equality means that the new position is also the start of a block. An overshoot would
  // mean that a block mixes audio from before and after the seek.
  ASSERT_EQ(values, afterSeekValues);
  std::vector<int16_t> fromSeek;
  for (size_t b = first; b < in.size(); ++b) {
    const std::vector<int16_t> block = pcm16Of(in[b].data);
    fromSeek.insert(fromSeek.end(), block.begin(), block.end());
  }
  ASSERT_TRUE(std::equal(fromSeek.begin(), fromSeek.end(), wave.pcm.begin() + static_cast<long>(kSeekFrame * 2)))
      << "the parser went to the new position";
  const size_t blocks = in.size() - first;
  // More blocks may have come out than followed the seek, since some were played before it. The
  // number need not match the input's, because a seek may flush blocks on their way.
  ASSERT_GE(out.size(), blocks);
  // The reference hears what the filter heard before the seek (its settings have come to rest
  // the same way), then starts clean.
  for (size_t b = 0; b < first; ++b) {
    std::vector<int16_t> before = pcm16Of(in[b].data);
    reference.processPcm16(before, 2);
  }
  // The filter is expected to clear its audio state at the seek, so the reference does so at the
  // same point, between the last old block and the first new one.
  reference.restart();
  size_t differing = 0;
  for (size_t b = 0; b < blocks; ++b) {
    std::vector<int16_t> expected = pcm16Of(in[first + b].data);
    reference.processPcm16(expected, 2);
    // Counted from the end, as the number of earlier blocks may differ on the two sides. With 12
    // blocks in, first at 3 and 10 blocks out, there are 9 to compare, and in[3] is paired with
    // out[1].
    const std::vector<int16_t> got = pcm16Of(out[out.size() - blocks + b].data);
    ASSERT_EQ(got.size(), expected.size()) << "block " << b;
    for (size_t k = 0; k < got.size(); ++k) differing += got[k] != expected[k];
  }
  EXPECT_EQ(differing, 0u);
}
