// The audio path when something is missing: no plug-in, no memory for a longer block, no memory
// for a parameter text; and further output pins with fresh samples (test plug-in with four
// outputs, each output twice its input, so full scale is reached and passed).
#include <windows.h>
#include <control.h>
#include <evcode.h>
#include <mmreg.h>
#include <objidl.h>
#include <strmif.h>
#include <uuids.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "audio_types.h"
#include "filter_fixture.h"
#include "host/vst_host.h"
#include "reference_plugin.h"
#include "test_sink_filter.h"
#include "test_source_filter.h"

using namespace filter_test;

namespace {

// While set, nothrow array allocations of this many bytes or more fail, as they would when
// memory runs out.
std::atomic<size_t> failingArrayBytes{0};

}  // namespace

// Replaces the nothrow array new of the whole test program. A limit of 0 switches the failure off.
// Zero-byte requests ask for one byte, because malloc(0) may return null and the caller would take
// that for a failure.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  const size_t limit = failingArrayBytes.load();
  if (limit && size >= limit) return nullptr;
  return std::malloc(size ? size : 1);
}

namespace {

constexpr long kRunTimeoutMs = 60000;

testfilters::TestSinkFilter* audioSink() {
  return testfilters::TestSinkFilter::Create(
      [](const AM_MEDIA_TYPE& offered) { return IsEqualGUID(offered.majortype, MEDIATYPE_Audio) != 0; });
}

// Pin 0 is the input and the outputs follow from 1. The caller owns the returned reference and
// must release it.
IPin* pinOf(DxPlugFilter* filter, int index) {
  IPin* pin = nullptr;
  filter->GetPin(index)->NonDelegatingQueryInterface(IID_IPin, reinterpret_cast<void**>(&pin));
  return pin;
}

// Source, filter and one sink per output pin given.
struct Chain {
  // outputs must not exceed the filter's output pins, since pin i + 1 is fetched for each sink.
  Chain(DxPlugFilter* filter, const AM_MEDIA_TYPE& type, std::vector<testfilters::SourceSample> samples, int outputs) {
    source = testfilters::TestSourceFilter::Create(type, std::move(samples));
    IBaseFilter* base = nullptr;
    filter->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&base));
    graph.add(base, L"Filter");
    base->Release();
    graph.add(source, L"Source");
    IPin* input = pinOf(filter, 0);
    connected = graph.connect(source->OutputPin(), input) == S_OK;
    input->Release();
    for (int i = 0; i < outputs; ++i) {
      sinks.push_back(audioSink());
      graph.add(sinks.back(), i == 0 ? L"Sink 1" : L"Sink 2");
      IPin* output = pinOf(filter, i + 1);
      // After one failed link the && skips later connections, but the remaining sinks are still
      // created and added, so the destructor can release them all alike.
      connected = connected && graph.connect(output, sinks.back()->InputPin()) == S_OK;
      output->Release();
    }
  }
  // Streaming is stopped before the source and sinks are released.
  ~Chain() {
    graph.stop();
    source->Release();
    for (auto* sink : sinks) sink->Release();
  }
  Graph graph;
  testfilters::TestSourceFilter* source = nullptr;
  std::vector<testfilters::TestSinkFilter*> sinks;
  bool connected = false;
};

testfilters::SourceSample pcmSample(std::vector<int16_t> values) {
  testfilters::SourceSample sample;
  sample.data.resize(values.size() * 2);
  std::memcpy(sample.data.data(), values.data(), sample.data.size());
  return sample;
}

// The length counts single values, not frames: 2 * 256 gives 256 stereo frames. Left and right
// take alternate points of one curve, so the two channels differ. The amplitude must stay within
// the 16-bit range for the cast.
std::vector<int16_t> sine(size_t values, double amplitude) {
  std::vector<int16_t> data(values);
  for (size_t k = 0; k < values; ++k) data[k] = static_cast<int16_t>(amplitude * std::sin(0.03 * static_cast<double>(k)));
  return data;
}

}  // namespace

TEST(StreamingFaults, WithoutAPluginSamplesPassThroughUnchanged) {
  ComApartment apartment;
  InstalledPlugin plugin(LINDREL_PLUGIN_FILE);
  PlugDescriptor entry = descriptorFor(plugin.path());
  // Two ways to end up without a plug-in: a filter made with the registering flag set, and one
  // whose plug-in is unloaded afterwards.
  for (bool registering : {false, true}) {
    SCOPED_TRACE(registering ? "made while registering: no host" : "plug-in unloaded");
    adapter::registering = registering;
    FilterHandle filter(entry);
    // The flag is global, so it is cleared as soon as the filter is made and covers nothing but
    // its construction.
    adapter::registering = false;
    if (!registering) filter->vstHost()->unloadPlugin();
    std::vector<testfilters::SourceSample> samples = {pcmSample(sine(2048, 30000.0)), pcmSample(sine(512, 100.0))};
    samples[0].hasTimes = true;
    samples[0].stop = 100;
    Chain chain(filter.get(), testfilters::pcm16Stereo(44100), samples, 1);
    ASSERT_TRUE(chain.connected);
    ASSERT_EQ(chain.graph.runToCompletion(kRunTimeoutMs), EC_COMPLETE);
    const auto received = chain.sinks[0]->Samples();
    ASSERT_EQ(received.size(), samples.size());
    for (size_t s = 0; s < samples.size(); ++s) EXPECT_EQ(received[s].data, samples[s].data) << s;
  }
}

TEST(StreamingFaults, ABlockTheBuffersCannotGrowForPassesThroughAndTheOldBuffersStayInUse) {
  ComApartment apartment;
  InstalledPlugin plugin(LINDREL_PLUGIN_FILE);
  // The copy has a name of its own, so Windows loads it as a separate module and the reference
  // shares no plug-in state with the filter.
  InstalledPlugin referenceCopy(LINDREL_PLUGIN_FILE, "Reference_Lindrel.dll");
  PlugDescriptor entry = descriptorFor(plugin.path());
  FilterHandle filter(entry);
  ReferencePlugin reference(referenceCopy.path(), 44100);
  ASSERT_TRUE(reference.ready());
  const std::vector<testfilters::SourceSample> samples = {
      pcmSample(sine(2 * 256, 20000.0)), pcmSample(sine(2 * 40000, 20000.0)), pcmSample(sine(2 * 300, 25000.0))};
  Chain chain(filter.get(), testfilters::pcm16Stereo(44100), samples, 1);
  ASSERT_TRUE(chain.connected);
  // The channel buffers hold 32,768 frames; 40,000 frames of float need more than this.
  failingArrayBytes = 40000 * sizeof(float);
  const long completion = chain.graph.runToCompletion(kRunTimeoutMs);
  // Cleared before the assertion, which leaves the test when it fails and would otherwise keep the
  // limit set for later tests.
  failingArrayBytes = 0;
  ASSERT_EQ(completion, EC_COMPLETE);
  const auto received = chain.sinks[0]->Samples();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[1].data, samples[1].data) << "passed through unchanged";
  // The reference is given the first and third blocks only. The third therefore matches only if
  // the filter's plug-in state is as though the long block had never come.
  for (size_t s : {0u, 2u}) {
    std::vector<int16_t> expected = pcm16Of(samples[s].data);
    reference.processPcm16(expected, 2);
    EXPECT_TRUE(pcm16Of(received[s].data) == expected) << s;
  }
}

TEST(StreamingFaults, FurtherOutputPinsGetFreshSamplesWithTheInputsTimesAndFlags) {
  ComApartment apartment;
  InstalledPlugin plugin(TEST_PLUGIN_FOUR_OUTPUTS, "test_plugin.dll");
  PlugDescriptor entry = descriptorFor(plugin.path());
  FilterHandle filter(entry);
  // One input and two outputs: the plug-in's four channels are spread over stereo pins.
  ASSERT_EQ(filter->GetPinCount(), 3);
  // Doubled: 16384 is 1.0 at the output and must not wrap to -32768; beyond full scale saturates.
  std::vector<testfilters::SourceSample> samples = {pcmSample({16384, -16384, 20000, -20000, 100, -3}),
                                                    pcmSample({1, 2})};
  samples[0].hasTimes = true;
  samples[0].start = 1000;
  samples[0].stop = 2000;
  samples[0].hasMediaTimes = true;
  samples[0].mediaStart = 44;
  samples[0].mediaStop = 47;
  samples[0].discontinuity = true;
  samples[0].syncPoint = true;
  Chain chain(filter.get(), testfilters::pcm16Stereo(44100), samples, 2);
  ASSERT_TRUE(chain.connected);
  ASSERT_EQ(chain.graph.runToCompletion(kRunTimeoutMs), EC_COMPLETE);
  // Waits for the second sink's own end of stream, so that its samples are all in before they are
  // read.
  ASSERT_TRUE(chain.sinks[1]->WaitForEndOfStream(1, kRunTimeoutMs));
  const auto primary = chain.sinks[0]->Samples();
  const auto further = chain.sinks[1]->Samples();
  const auto delivered = chain.source->DeliveredSamples();
  ASSERT_EQ(primary.size(), 2u);
  ASSERT_EQ(further.size(), 2u);
  // 16384 is 0.5, doubled to 1.0 and held at 32767; -16384 reaches exactly -32768. 20000 doubles
  // to about 1.22 and saturates, while 100 and -3 simply become 200 and -6.
  const std::vector<int16_t> doubled = {32767, -32768, 32767, -32768, 200, -6};
  for (const auto* sink : {&primary, &further}) {
    EXPECT_EQ(pcm16Of((*sink)[0].data), doubled);
    EXPECT_EQ(pcm16Of((*sink)[1].data), (std::vector<int16_t>{2, 4}));
  }
  // The first output passes on the very sample object that the source delivered, processed in
  // place; the further output must use another object.
  EXPECT_EQ(primary[0].object, delivered[0]);
  EXPECT_NE(further[0].object, delivered[0]);
  EXPECT_TRUE(further[0].hasStart && further[0].hasStop);
  EXPECT_EQ(further[0].start, 1000);
  EXPECT_EQ(further[0].stop, 2000);
  EXPECT_TRUE(further[0].hasMediaTimes);
  EXPECT_EQ(further[0].mediaStart, 44);
  EXPECT_EQ(further[0].mediaStop, 47);
  EXPECT_TRUE(further[0].discontinuity);
  EXPECT_TRUE(further[0].syncPoint);
  EXPECT_FALSE(further[1].hasStart);
  EXPECT_FALSE(further[1].discontinuity);
  EXPECT_FALSE(further[1].syncPoint);
  EXPECT_FALSE(further[1].hasMediaTimes);
}

namespace {

// Task memory that fails while armed.
class FailingMallocSpy : public IMallocSpy {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMallocSpy)) {
      *result = static_cast<IMallocSpy*>(this);
      return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
  }
  // The reference counts are constants because the spy lives on the test's stack and is not freed
  // by Release. It has to be revoked before it goes out of scope.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // Returning 0 for a non-zero request makes COM's task allocator fail that allocation with null.
  SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T request) override { return armed ? 0 : request; }
  // The spy adds no header to blocks, so this and the remaining hooks hand pointers and sizes back
  // as they came.
  void* STDMETHODCALLTYPE PostAlloc(void* actual) override { return actual; }
  void* STDMETHODCALLTYPE PreFree(void* request, BOOL) override { return request; }
  void STDMETHODCALLTYPE PostFree(BOOL) override {}
  // Reallocation goes through even while armed; only new blocks fail. The block must be handed
  // back through newRequest, since COM reallocates that one.
  SIZE_T STDMETHODCALLTYPE PreRealloc(void* request, SIZE_T bytes, void** newRequest, BOOL) override {
    *newRequest = request;
    return bytes;
  }
  void* STDMETHODCALLTYPE PostRealloc(void* actual, BOOL) override { return actual; }
  void* STDMETHODCALLTYPE PreGetSize(void* request, BOOL) override { return request; }
  SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T actual, BOOL) override { return actual; }
  void* STDMETHODCALLTYPE PreDidAlloc(void* request, BOOL) override { return request; }
  int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int actual) override { return actual; }
  void STDMETHODCALLTYPE PreHeapMinimize() override {}
  void STDMETHODCALLTYPE PostHeapMinimize() override {}
  bool armed = false;
};

}  // namespace

TEST(StreamingFaults, AParameterTextWithoutMemoryIsOutOfMemory) {
  ComApartment apartment;
  InstalledPlugin plugin(LINDREL_PLUGIN_FILE);
  PlugDescriptor entry = descriptorFor(plugin.path());
  FilterHandle filter(entry);
  FailingMallocSpy spy;
  ASSERT_EQ(CoRegisterMallocSpy(&spy), S_OK);
  spy.armed = true;
  // Starts as a non-null dummy, so the last check proves that GetParamText itself set the pointer
  // to null. It must not be dereferenced.
  WCHAR* text = reinterpret_cast<WCHAR*>(1);
  const HRESULT result = filter->GetParamText(15, &text);
  // Armed for this one call only. Disarming and revoking come before the expectations, so that
  // reporting a failure runs with normal task memory.
  spy.armed = false;
  CoRevokeMallocSpy();
  EXPECT_EQ(result, E_OUTOFMEMORY);
  EXPECT_EQ(text, nullptr);
}

TEST(StreamingFaults, ASampleThatArrivesWhileFlushingIsStillProcessedAndDelivered) {
  ComApartment apartment;
  InstalledPlugin plugin(TEST_PLUGIN_FOUR_OUTPUTS, "test_plugin.dll");
  PlugDescriptor entry = descriptorFor(plugin.path());
  FilterHandle filter(entry);
  // Held: the source's one sample only sizes its buffers; the test delivers its own.
  Chain chain(filter.get(), testfilters::pcm16Stereo(44100), {pcmSample({0, 0, 0, 0})}, 1);
  ASSERT_TRUE(chain.connected);
  // Must come before Pause, which starts the source; otherwise its own sample could reach the sink
  // as well and the count of one would not hold.
  chain.source->HoldDelivery();
  IMediaControl* control = nullptr;
  ASSERT_EQ(chain.graph.get()->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
  // Pause may return S_FALSE while the change of state is still under way, so any success code is
  // accepted.
  ASSERT_TRUE(SUCCEEDED(control->Pause()));
  IPin* input = pinOf(filter.get(), 0);
  // Flushing starts at the filter's input pin, called directly, and stays on until after Deliver,
  // so the sample arrives in the middle of it.
  ASSERT_EQ(input->BeginFlush(), S_OK);
  IMediaSample* sample = nullptr;
  ASSERT_EQ(chain.source->Pin().GetDeliveryBuffer(&sample, nullptr, nullptr, 0), S_OK);
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  const int16_t values[] = {100, -200, 300, -400};
  // The four values need 8 bytes, which is what the source's own four-value sample sized the
  // buffers for.
  ASSERT_GE(sample->GetSize(), static_cast<long>(sizeof values));
  std::memcpy(data, values, sizeof values);
  // The buffer may be larger than the data, so the length is set to the 8 bytes written; the
  // received data is compared in full.
  sample->SetActualDataLength(sizeof values);
  EXPECT_EQ(chain.source->Pin().Deliver(sample), S_OK);
  sample->Release();
  EXPECT_EQ(input->EndFlush(), S_OK);
  input->Release();
  control->Stop();
  control->Release();
  const auto received = chain.sinks[0]->Samples();
  ASSERT_EQ(received.size(), 1u);
  // Shows that the sink too was flushing when the sample came, so the filter had passed BeginFlush
  // on. The doubled values below show that the plug-in still ran.
  EXPECT_TRUE(received[0].whileFlushing);
  EXPECT_EQ(pcm16Of(received[0].data), (std::vector<int16_t>{200, -400, 600, -800}));
}

