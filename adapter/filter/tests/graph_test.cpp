// The filter in Wine's filter graph: Wine's own file source and WAVE parser feeding it from a
// WAV file, Wine's null renderer after it; and the team's test source and sink around it for
// float streams and for what reaches the output.
#include <windows.h>
#include <control.h>
#include <evcode.h>
#include <mmreg.h>
#include <strmif.h>
#include <uuids.h>
#include <vfwmsgs.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "audio_types.h"
#include "filter_fixture.h"
#include "test_sink_filter.h"
#include "test_source_filter.h"

using namespace filter_test;

namespace {

// Wine's WAVE parser and null renderer; mingw-w64's headers do not name them.
const CLSID kWaveParserClsid = {0xd51bd5a1, 0x7548, 0x11cf, {0xa5, 0x20, 0x00, 0x80, 0xc7, 0x7e, 0xf5, 0x8a}};
const CLSID kNullRendererClsid = {0xc1f400a4, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};

// The limit, in milliseconds, on waiting for a run to complete and, in the seek test, for the
// pause to take effect.
constexpr long kRunTimeoutMs = 60000;

// Writes the low byte first, as RIFF wants, whatever the machine's own order: 0x01020304 becomes
// 04 03 02 01.
void put32(std::vector<char>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}
void put16(std::vector<char>& bytes, uint16_t value) {
  bytes.push_back(static_cast<char>(value & 0xff));
  bytes.push_back(static_cast<char>(value >> 8));
}

// A 16-bit stereo WAV file of a quiet sine, in the temporary folder; removed with the object.
class WaveFile {
public:
  // Builds the whole file in memory and writes it in one go. GetTempFileNameA, given 0 as its
  // number, picks an unused name and creates an empty file under it, which the final write then
  // replaces.
  WaveFile(uint32_t rate, uint32_t frames) {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    char name[MAX_PATH] = {};
    GetTempFileNameA(folder, "wav", 0, name);
    path = name;
    std::vector<char> bytes;
    // Two channels of two bytes make 4 bytes a frame, so 22050 frames give 88200 bytes.
    const uint32_t dataBytes = frames * 4;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36, so 88200 bytes of samples give 88236.
    put32(bytes, 36 + dataBytes);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The length of the format chunk's body, the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2
    // bytes. It has to change if a field is added.
    put32(bytes, 16);
    put16(bytes, WAVE_FORMAT_PCM);
    put16(bytes, 2);
    put32(bytes, rate);
    put32(bytes, rate * 4);
    put16(bytes, 4);
    put16(bytes, 16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put32(bytes, dataBytes);
    for (uint32_t k = 0; k < frames; ++k) {
      // The peak of 8000 is about a quarter of full scale, so negating the value for the right
      // channel cannot overflow 16 bits. The channels are opposite in sign and therefore
      // distinguishable.
      const auto value = static_cast<int16_t>(8000.0 * std::sin(2.0 * 3.141592653589793 * 440.0 * k / rate));
      put16(bytes, static_cast<uint16_t>(value));
      put16(bytes, static_cast<uint16_t>(-value));
    }
    // Binary mode keeps Windows from turning each 0x0a byte into two. The temporary stream closes
    // at the end of this statement, so the file is complete before a reader opens it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // Windows may refuse to delete a file that is still open, so a WaveFile is declared before the
  // WineChain that reads it; the chain is then destroyed first and lets go of its reader.
  ~WaveFile() { DeleteFileA(path.c_str()); }
  std::wstring widePath() const { return std::wstring(path.begin(), path.end()); }

private:
  std::string path;
};

class FilterGraph : public ::testing::Test {
protected:
  // A failed ASSERT here skips the test's body but not TearDown, which is why the pins start as
  // null and are checked before their release.
  void SetUp() override {
    ASSERT_TRUE(plugin.installed());
    ASSERT_TRUE(graph.ready());
    IBaseFilter* base = filter.baseFilter();
    ASSERT_EQ(graph.add(base, L"Orvik Lindrel DX"), S_OK);
    base->Release();
    input = filter.pin(0);
    output = filter.pin(1);
  }
  void TearDown() override {
    if (input) input->Release();
    if (output) output->Release();
  }

  // Members are destroyed in reverse order, so this order matters: the graph goes first, then the
  // filter, then the plug-in file it was made from, and the COM apartment last, after the objects
  // that need it.
  ComApartment apartment;
  InstalledPlugin plugin{LINDREL_PLUGIN_FILE};
  PlugDescriptor entry = descriptorFor(plugin.path());
  FilterHandle filter{entry};
  Graph graph;
  IPin* input = nullptr;
  IPin* output = nullptr;
};

}  // namespace

// Wine's file source, WAVE parser and null renderer around the filter, for one WAV file.
class WineChain {
public:
  // Builds the chain from the file onwards and gives up at the first step that fails. It reports
  // nothing itself: a step not reached leaves its pointers null and its result at E_FAIL, so tests
  // must check inputResult and outputResult before using the chain.
  WineChain(Graph& graphIn, const WaveFile& wave, IPin* filterInput, IPin* filterOutput) : graph(graphIn) {
    reader = createFilter(CLSID_AsyncReader);
    parser = createFilter(kWaveParserClsid);
    renderer = createFilter(kNullRendererClsid);
    if (!reader || !parser || !renderer) return;
    IFileSourceFilter* file = nullptr;
    if (FAILED(reader->QueryInterface(IID_IFileSourceFilter, reinterpret_cast<void**>(&file)))) return;
    const HRESULT loaded = file->Load(wave.widePath().c_str(), nullptr);
    file->Release();
    if (FAILED(loaded) || FAILED(graph.add(reader, L"Reader")) || FAILED(graph.add(parser, L"Parser")) ||
        FAILED(graph.add(renderer, L"Renderer"))) {
      return;
    }
    readerOut = firstPin(reader, PINDIR_OUTPUT);
    parserIn = firstPin(parser, PINDIR_INPUT);
    if (!readerOut || !parserIn || FAILED(graph.connect(readerOut, parserIn))) return;
    // Looked up only now, because what a parser offers at its output depends on the file it reads
    // through its input.
    parserOut = firstPin(parser, PINDIR_OUTPUT);
    rendererIn = firstPin(renderer, PINDIR_INPUT);
    if (!parserOut || !rendererIn) return;
    inputResult = graph.connect(parserOut, filterInput);
    outputResult = graph.connect(filterOutput, rendererIn);
  }
  // Undoes whatever part of the chain was built. Removing the filters from the graph also breaks
  // their connections, which frees the tested filter's pins, so a test can build one chain after
  // another on the same graph and filter.
  ~WineChain() {
    for (IPin* pin : {readerOut, parserIn, parserOut, rendererIn}) {
      if (pin) pin->Release();
    }
    for (IBaseFilter* filter : {reader, parser, renderer}) {
      if (!filter) continue;
      graph.get()->RemoveFilter(filter);
      filter->Release();
    }
  }
  // A copy would release the same pins and filters a second time.
  WineChain(const WineChain&) = delete;
  WineChain& operator=(const WineChain&) = delete;

  // Held by reference and used in the destructor, so the graph must outlive the chain.
  Graph& graph;
  IBaseFilter* reader = nullptr;
  IBaseFilter* parser = nullptr;
  IBaseFilter* renderer = nullptr;
  IPin* readerOut = nullptr;
  IPin* parserIn = nullptr;
  IPin* parserOut = nullptr;
  IPin* rendererIn = nullptr;
  HRESULT inputResult = E_FAIL;
  HRESULT outputResult = E_FAIL;
};

TEST_F(FilterGraph, PlaysA16BitStereoFileThroughWinesOwnFilters) {
  for (uint32_t rate : {44100u, 96000u}) {
    SCOPED_TRACE(rate);
    // Half a second of sound at either rate. The second pass reuses the same filter, so it must
    // take on the new rate when it is reconnected.
    WaveFile wave(rate, rate / 2);
    WineChain chain(graph, wave, input, output);
    ASSERT_NE(chain.parser, nullptr) << "Wine's WAVE parser needs GStreamer's base and good plug-ins";
    ASSERT_EQ(chain.inputResult, S_OK);
    ASSERT_EQ(chain.outputResult, S_OK);
    EXPECT_EQ(filter->streamFormat().nSamplesPerSec, rate);
    EXPECT_EQ(filter->streamFormat().wBitsPerSample, 16);
    EXPECT_EQ(graph.runToCompletion(kRunTimeoutMs), EC_COMPLETE);
    // Stopped before the chain is destroyed, since pins can only be disconnected while their
    // filters are stopped.
    EXPECT_EQ(graph.stop(), S_OK);
  }
}

// IAMLatency gives the plug-in's delay at the stream's rate, as the plug-in reports it when
// connecting sets it up (settings made before then count).
TEST_F(FilterGraph, ReportsThePluginsLatencyAtTheStreamRate) {
  IAMLatency* latency = nullptr;
  ASSERT_EQ(filter->NonDelegatingQueryInterface(IID_IAMLatency, reinterpret_cast<void**>(&latency)), S_OK);
  REFERENCE_TIME delay = -1;
  EXPECT_EQ(latency->GetLatency(&delay), VFW_E_NOT_CONNECTED);
  // The null pointer is reported even though nothing is connected yet.
  EXPECT_EQ(latency->GetLatency(nullptr), E_POINTER);
  const struct {
    float fat, limSat;
    // The second row adds 62 frames to the first at 44100 Hz and 135 at 96000 Hz, about 1.41 ms
    // both times: that part of the delay is a fixed time, while the 64 frames are the same at both
    // rates.
    int frames[2];  // at 44100 and 96000 Hz
  } rows[] = {{1.0f, 0.0f, {64, 64}}, {1.0f, 0.15f, {126, 199}} /* VintLim looks ahead */, {0.0f, 0.0f, {0, 0}}};
  for (int r = 0; r < 2; ++r) {
    const uint32_t rate = r == 0 ? 44100u : 96000u;
    WaveFile wave(rate, rate / 10);
    for (const auto& row : rows) {
      const int frames = row.frames[r];
      SCOPED_TRACE(testing::Message() << rate << " Hz, " << frames << " frames");
      ASSERT_EQ(filter->SetParam(4, row.fat), S_OK);
      ASSERT_EQ(filter->SetParam(6, row.limSat), S_OK);
      WineChain chain(graph, wave, input, output);
      ASSERT_EQ(chain.inputResult, S_OK);
      ASSERT_EQ(latency->GetLatency(&delay), S_OK);
      EXPECT_EQ(std::llround(static_cast<double>(delay) * rate / 1e7), frames) << delay;
      // The delay is in units of 100 ns, and half a unit is all that rounding to the nearest
      // allows: 64 frames at 44100 Hz are 14512.47 units, reported as 14512, which the line above
      // turns back into 63.998 and so 64 frames.
      EXPECT_NEAR(static_cast<double>(delay), frames * 1e7 / rate, 0.5);
    }
  }
  latency->Release();
}

TEST_F(FilterGraph, ASeekWhileThePausedRendererHoldsASampleGoesThrough) {
  // Two seconds of sound, so that the seek to one second below lands inside the file.
  WaveFile wave(44100, 88200);
  WineChain chain(graph, wave, input, output);
  ASSERT_EQ(chain.outputResult, S_OK);
  IMediaControl* control = nullptr;
  ASSERT_EQ(graph.get()->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
  // The result is not checked because Pause may return before the change is complete; GetState
  // below waits for it.
  control->Pause();
  // Paused once the renderer holds a sample, which keeps the filter's Receive waiting.
  OAFilterState state = State_Stopped;
  EXPECT_EQ(control->GetState(kRunTimeoutMs, &state), S_OK);
  EXPECT_EQ(state, State_Paused);
  // The parser flushes the filter's input; the flush must reach the renderer past that Receive.
  IMediaSeeking* seeking = nullptr;
  ASSERT_EQ(chain.parserOut->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)), S_OK);
  LONGLONG position = 10000000;
  EXPECT_EQ(seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
  seeking->Release();
  EXPECT_EQ(control->Stop(), S_OK);
  control->Release();
}

TEST_F(FilterGraph, FloatSamplesReachThePrimaryOutputAsTheInputSamplesThemselves) {
  // Two blocks of float stereo with their times and flags.
  std::vector<testfilters::SourceSample> samples(2);
  // Each block holds 512 stereo frames, and adding s to the phase makes the two differ.
  for (size_t s = 0; s < samples.size(); ++s) {
    std::vector<float> values(2 * 512);
    for (size_t k = 0; k < values.size(); ++k) values[k] = static_cast<float>(std::sin(0.01 * static_cast<double>(k + s)));
    samples[s].data.resize(values.size() * sizeof(float));
    std::memcpy(samples[s].data.data(), values.data(), samples[s].data.size());
    samples[s].hasTimes = true;
    // 512 frames at 44100 Hz last 11.61 ms, or 116100 units, so the second block starts exactly
    // where the first stops.
    samples[s].start = static_cast<REFERENCE_TIME>(s) * 116100;
    samples[s].stop = samples[s].start + 116100;
    // Set on the first block only, so the comparison below sees the flag both set and clear.
    samples[s].discontinuity = s == 0;
    samples[s].syncPoint = true;
  }
  const dshowbase::CMediaType type = testfilters::floatStereo(44100);
  testfilters::TestSourceFilter* source = testfilters::TestSourceFilter::Create(type, samples);
  // The sink takes any audio type, which leaves the choice of format to the filter.
  testfilters::TestSinkFilter* sink =
      testfilters::TestSinkFilter::Create([](const AM_MEDIA_TYPE& offered) { return IsEqualGUID(offered.majortype, MEDIATYPE_Audio) != 0; });
  ASSERT_EQ(graph.add(source, L"Source"), S_OK);
  ASSERT_EQ(graph.add(sink, L"Sink"), S_OK);
  ASSERT_EQ(graph.connect(source->OutputPin(), input), S_OK);
  ASSERT_EQ(graph.connect(output, sink->InputPin()), S_OK);
  EXPECT_EQ(filter->streamFormat().wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
  EXPECT_EQ(filter->streamFormat().nSamplesPerSec, 44100u);

  EXPECT_EQ(graph.runToCompletion(kRunTimeoutMs), EC_COMPLETE);
  const std::vector<testfilters::ReceivedSample> received = sink->Samples();
  const std::vector<const void*> delivered = source->DeliveredSamples();
  ASSERT_EQ(received.size(), samples.size());
  ASSERT_EQ(delivered.size(), samples.size());
  for (size_t s = 0; s < samples.size(); ++s) {
    // Compares addresses, not contents: a copy with equal data would fail here.
    EXPECT_EQ(received[s].object, delivered[s]) << "the primary output passes the input sample itself";
    // What the data becomes is the streaming tests' affair.
    EXPECT_EQ(received[s].data.size(), samples[s].data.size()) << "sample " << s;
    EXPECT_EQ(received[s].start, samples[s].start);
    EXPECT_EQ(received[s].stop, samples[s].stop);
    EXPECT_EQ(received[s].discontinuity, samples[s].discontinuity);
  }
  EXPECT_EQ(sink->Counts().endOfStream, 1);
  EXPECT_EQ(graph.stop(), S_OK);
  source->Release();
  sink->Release();
}

TEST_F(FilterGraph, FlushesAndSegmentsAreForwarded) {
  const dshowbase::CMediaType type = testfilters::pcm16Stereo(48000);
  // No samples are needed, as the graph is never run: the test calls the filter's input pin
  // directly.
  testfilters::TestSourceFilter* source = testfilters::TestSourceFilter::Create(type, {});
  testfilters::TestSinkFilter* sink =
      testfilters::TestSinkFilter::Create([](const AM_MEDIA_TYPE& offered) { return IsEqualGUID(offered.majortype, MEDIATYPE_Audio) != 0; });
  ASSERT_EQ(graph.add(source, L"Source"), S_OK);
  ASSERT_EQ(graph.add(sink, L"Sink"), S_OK);
  ASSERT_EQ(graph.connect(source->OutputPin(), input), S_OK);
  ASSERT_EQ(graph.connect(output, sink->InputPin()), S_OK);

  // Start and stop differ, so a swap would show, and 1.5 is exact in binary, so the rate can be
  // compared with ==.
  EXPECT_EQ(input->NewSegment(1000, 2000000, 1.5), S_OK);
  EXPECT_EQ(input->BeginFlush(), S_OK);
  EXPECT_EQ(input->EndFlush(), S_OK);
  // Read straight after the calls return, with no waiting, so the filter has to forward each of
  // them before it returns.
  const testfilters::SinkCounts counts = sink->Counts();
  EXPECT_EQ(counts.beginFlush, 1);
  EXPECT_EQ(counts.endFlush, 1);
  ASSERT_EQ(counts.segments.size(), 1u);
  EXPECT_EQ(counts.segments[0].start, 1000);
  EXPECT_EQ(counts.segments[0].stop, 2000000);
  EXPECT_EQ(counts.segments[0].rate, 1.5);
  source->Release();
  sink->Release();
}
