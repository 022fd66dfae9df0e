// The input pin in the states and with the samples a real host gives it: a paused graph whose
// renderer holds a sample, a stopped or unconnected filter, samples whose lengths disagree with
// their buffers, read-only samples shared with another branch, samples that change the type;
// and pins held after the filter's last release.
#include <windows.h>
#include <control.h>
#include <mmreg.h>
#include <objidl.h>
#include <strmif.h>
#include <uuids.h>
#include <vfwmsgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "audio_types.h"
#include "filter_fixture.h"
#include "host/vst_host.h"
#include "reference_plugin.h"
#include "source_to_sink.h"
#include "test_sink_filter.h"
#include "test_source_filter.h"

using namespace filter_test;

namespace {

const CLSID kNullRendererClsid = {0xc1f400a4, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};

IPin* pinOf(DxPlugFilter* filter, int index) {
  IPin* pin = nullptr;
  filter->GetPin(index)->NonDelegatingQueryInterface(IID_IPin, reinterpret_cast<void**>(&pin));
  return pin;
}

IMemInputPin* memInputOf(DxPlugFilter* filter) {
  IMemInputPin* pin = nullptr;
  filter->GetPin(0)->NonDelegatingQueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&pin));
  return pin;
}

testfilters::SourceSample pcmSample(std::vector<int16_t> values) {
  testfilters::SourceSample sample;
  sample.data.resize(values.size() * 2);
  std::memcpy(sample.data.data(), values.data(), sample.data.size());
  return sample;
}

// A sample of the source's own allocator holding values, with an actual length of bytes.
IMediaSample* sourceSample(testfilters::TestSourceFilter* source, const std::vector<int16_t>& values) {
  IMediaSample* sample = nullptr;
  if (FAILED(source->Pin().GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) return nullptr;
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  std::memcpy(data, values.data(), values.size() * 2);
  sample->SetActualDataLength(static_cast<long>(values.size() * 2));
  return sample;
}

// A media sample whose buffer ends at an inaccessible page and whose actual length says what
// the test wants, however wrong.
class GuardedSample : public IMediaSample {
public:
  GuardedSample(long bufferBytes, long actualLength) : size(bufferBytes), length(actualLength) {
    SYSTEM_INFO info = {};
    GetSystemInfo(&info);
    const SIZE_T page = info.dwPageSize;
    const SIZE_T pages = (static_cast<SIZE_T>(bufferBytes) + page - 1) / page;
    region = static_cast<BYTE*>(VirtualAlloc(nullptr, (pages + 1) * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    VirtualProtect(region + pages * page, page, PAGE_NOACCESS, &old);
    buffer = region + pages * page - static_cast<SIZE_T>(bufferBytes);
    std::memset(buffer, 0, static_cast<size_t>(bufferBytes));
  }
  ~GuardedSample() { VirtualFree(region, 0, MEM_RELEASE); }
  GuardedSample(const GuardedSample&) = delete;
  GuardedSample& operator=(const GuardedSample&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMediaSample)) {
      *result = static_cast<IMediaSample*>(this);
      return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the test's stack.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetPointer(BYTE** data) override {
    *data = buffer;
    return S_OK;
  }
  long STDMETHODCALLTYPE GetSize() override { return size; }
  HRESULT STDMETHODCALLTYPE GetTime(REFERENCE_TIME*, REFERENCE_TIME*) override { return VFW_E_SAMPLE_TIME_NOT_SET; }
  HRESULT STDMETHODCALLTYPE SetTime(REFERENCE_TIME*, REFERENCE_TIME*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsSyncPoint() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetSyncPoint(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsPreroll() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetPreroll(BOOL) override { return S_OK; }
  long STDMETHODCALLTYPE GetActualDataLength() override { return length; }
  HRESULT STDMETHODCALLTYPE SetActualDataLength(long bytes) override {
    if (bytes < 0 || bytes > size) return VFW_E_BUFFER_OVERFLOW;
    length = bytes;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetMediaType(AM_MEDIA_TYPE** type) override {
    *type = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE SetMediaType(AM_MEDIA_TYPE*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsDiscontinuity() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetDiscontinuity(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetMediaTime(LONGLONG*, LONGLONG*) override { return VFW_E_MEDIA_TIME_NOT_SET; }
  HRESULT STDMETHODCALLTYPE SetMediaTime(LONGLONG*, LONGLONG*) override { return S_OK; }

private:
  BYTE* region = nullptr;
  BYTE* buffer = nullptr;
  long size;
  long length;
};

class StreamStates : public ::testing::Test {
protected:
  ComApartment apartment;
  InstalledPlugin plugin{LINDREL_PLUGIN_FILE};
  // Each output twice its input: what the filter did is plain in the numbers.
  InstalledPlugin doubling{TEST_PLUGIN_FOUR_OUTPUTS, "test_plugin.dll"};
};

}  // namespace

// While a paused renderer keeps the filter's delivery waiting, the host still saves, loads,
// edits automation and renames programs: none of them waits for the graph to run.
TEST_F(StreamStates, APausedGraphDoesNotHoldUpTheHostsCalls) {
  PlugDescriptor entry = descriptorFor(plugin.path());
  FilterHandle filter(entry);
  IBaseFilter* renderer = createFilter(kNullRendererClsid);
  ASSERT_NE(renderer, nullptr);
  SourceToSink chain(filter.get(), testfilters::pcm16Stereo(44100), {pcmSample(std::vector<int16_t>(2048, 1000))}, renderer);
  renderer->Release();
  ASSERT_TRUE(chain.connected);
  chain.control->Pause();
  OAFilterState state = State_Stopped;
  // The pause completes when the renderer has the sample; it holds it until the graph runs.
  ASSERT_EQ(chain.control->GetState(10000, &state), S_OK);
  ASSERT_EQ(state, State_Paused);
  ASSERT_FALSE(chain.source->WaitUntilDelivered(0)) << "the source's delivery waits in the renderer";

  IPersistStream* persist = nullptr;
  ASSERT_EQ(filter->NonDelegatingQueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)), S_OK);
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  VstHost* host = filter->vstHost();
  char bankPath[MAX_PATH] = {};
  char folder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  GetTempFileNameA(folder, "fxb", 0, bankPath);
  const struct {
    const char* what;
    std::function<bool()> call;
  } calls[] = {
      {"GetSizeMax",
       [&] {
         ULARGE_INTEGER size = {};
         return persist->GetSizeMax(&size) == S_OK;
       }},
      {"Save",
       [&] {
         LARGE_INTEGER zero = {};
         stream->Seek(zero, STREAM_SEEK_SET, nullptr);
         return persist->Save(stream, TRUE) == S_OK;
       }},
      {"Load",
       [&] {
         LARGE_INTEGER zero = {};
         stream->Seek(zero, STREAM_SEEK_SET, nullptr);
         return persist->Load(stream) == S_OK;
       }},
      {"AddEnvelope",
       [&] {
         MP_ENVELOPE_SEGMENT segment = {0, 1000, 0.0f, 0.5f, MP_CURVE_JUMP, 0};
         return filter->AddEnvelope(7, 1, &segment) == S_OK;
       }},
      {"FlushEnvelope", [&] { return filter->FlushEnvelope(7, 0, 2000) == S_OK; }},
      {"rename a program",
       [&] {
         char name[64] = "Paused";
         host->setProgramName(host->getProgram(), name);
         return true;
       }},
      {"load a bank file",
       [&] {
         FILE* out = std::fopen(bankPath, "wb");
         const bool saved = out && host->saveBankFile(out);
         if (out) std::fclose(out);
         FILE* in = std::fopen(bankPath, "rb");
         const bool loaded = in && host->loadBankFile(in);
         if (in) std::fclose(in);
         return saved && loaded;
       }},
  };
  for (const auto& row : calls) {
    bool succeeded = false;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread caller([&] {
      succeeded = row.call();
      SetEvent(done);
    });
    const bool returned = WaitForSingleObject(done, 5000) == WAIT_OBJECT_0;
    // A call that waits is let go by running the graph, so the test can end.
    if (!returned) chain.control->Run();
    caller.join();
    CloseHandle(done);
    EXPECT_TRUE(returned) << row.what << " waited for the paused graph";
    EXPECT_TRUE(succeeded) << row.what;
    if (!returned) break;
  }
  DeleteFileA(bankPath);
  stream->Release();
  persist->Release();
}

// A stopped filter takes no sample, so a late one from the source's thread changes nothing
// (it used to start streaming again and play the automation ahead of its time); nor does an
// unconnected one.
TEST_F(StreamStates, StoppedOrUnconnectedTheInputRefusesSamplesAndChangesNothing) {
  PlugDescriptor entry = descriptorFor(doubling.path());
  {
    FilterHandle unconnected(entry);
    GuardedSample sample(16, 16);
    IMemInputPin* input = memInputOf(unconnected.get());
    EXPECT_EQ(input->Receive(&sample), VFW_E_NOT_CONNECTED);
    input->Release();
  }
  FilterHandle filter(entry);
  SourceToSink chain(filter.get(), testfilters::pcm16Stereo(44100), {pcmSample({1, 2, 3, 4})});
  ASSERT_TRUE(chain.connected);
  chain.source->HoldDelivery();
  chain.control->Pause();
  chain.control->Stop();
  IMemAllocator* allocator = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                             reinterpret_cast<void**>(&allocator)),
            S_OK);
  ALLOCATOR_PROPERTIES request = {1, 64, 1, 0};
  ALLOCATOR_PROPERTIES actual = {};
  ASSERT_EQ(allocator->SetProperties(&request, &actual), S_OK);
  ASSERT_EQ(allocator->Commit(), S_OK);
  IMediaSample* sample = nullptr;
  ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  const int16_t values[] = {100, -200, 300, -400};
  std::memcpy(data, values, sizeof values);
  sample->SetActualDataLength(sizeof values);
  IMemInputPin* input = memInputOf(filter.get());
  EXPECT_EQ(input->Receive(sample), VFW_E_WRONG_STATE);
  long processed = -1;
  EXPECT_EQ(input->ReceiveMultiple(&sample, 1, &processed), VFW_E_WRONG_STATE);
  EXPECT_EQ(processed, 0);
  input->Release();
  EXPECT_EQ(std::memcmp(data, values, sizeof values), 0) << "the sample is untouched";
  EXPECT_TRUE(chain.sink->Samples().empty()) << "nothing was delivered";
  sample->Release();
  allocator->Decommit();
  allocator->Release();
}

// Lengths that disagree with the buffer: nothing past the buffer is read, and less than a
// frame is delivered as no frames.
TEST_F(StreamStates, SampleLengthsAreHeldToTheBufferAndToWholeFrames) {
  PlugDescriptor entry = descriptorFor(doubling.path());
  FilterHandle filter(entry);
  SourceToSink chain(filter.get(), testfilters::pcm16Stereo(44100), {pcmSample(std::vector<int16_t>(4096, 0))});
  ASSERT_TRUE(chain.connected);
  chain.source->HoldDelivery();
  chain.control->Pause();
  const struct {
    const char* what;
    long size, length, delivered;
  } rows[] = {
      {"length beyond the buffer", 4096, 1 << 20, 4096},
      {"length one byte beyond", 4096, 4097, 4096},
      {"less than a frame", 4096, 3, 0},
      {"a frame and a half", 4096, 6, 4},
  };
  IMemInputPin* input = memInputOf(filter.get());
  for (const auto& row : rows) {
    GuardedSample sample(row.size, row.length);
    EXPECT_EQ(input->Receive(&sample), S_OK) << row.what;
    const auto received = chain.sink->Samples();
    ASSERT_FALSE(received.empty()) << row.what;
    EXPECT_EQ(static_cast<long>(received.back().data.size()), row.delivered) << row.what;
  }
  input->Release();
}

// Behind a splitter one read-only sample goes to two branches: the filter leaves it as it is
// and delivers what it made in a sample of its own output allocator.
TEST_F(StreamStates, AReadOnlySampleIsNotProcessedInPlace) {
  PlugDescriptor entry = descriptorFor(doubling.path());
  FilterHandle filter(entry);
  SourceToSink chain(filter.get(), testfilters::pcm16Stereo(44100), {pcmSample(std::vector<int16_t>(64, 0))});
  ASSERT_TRUE(chain.connected);
  chain.source->HoldDelivery();
  IMemInputPin* input = memInputOf(filter.get());
  ASSERT_EQ(input->NotifyAllocator(chain.source->Pin().Allocator(), TRUE), S_OK);
  chain.control->Pause();
  const std::vector<int16_t> values = {100, -200, 300, -400};
  IMediaSample* sample = sourceSample(chain.source, values);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(input->Receive(sample), S_OK);
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  EXPECT_EQ(std::memcmp(data, values.data(), values.size() * 2), 0) << "the shared sample is untouched";
  const auto received = chain.sink->Samples();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_NE(received[0].object, sample);
  EXPECT_EQ(pcm16Of(received[0].data), (std::vector<int16_t>{200, -400, 600, -800}));
  sample->Release();
  input->Release();
}

// A sample may bring a new type: one the pins and the renderer take is switched to and passed
// on; any other is refused with the sample.
TEST_F(StreamStates, ASampleWithANewTypeSwitchesTheStreamOrIsRefused) {
  PlugDescriptor entry = descriptorFor(doubling.path());
  FilterHandle filter(entry);
  SourceToSink chain(filter.get(), testfilters::pcm16Stereo(44100), {pcmSample(std::vector<int16_t>(64, 0))});
  ASSERT_TRUE(chain.connected);
  chain.source->HoldDelivery();
  chain.control->Pause();
  IMemInputPin* input = memInputOf(filter.get());

  dshowbase::CMediaType refused = testfilters::floatStereo(8000);
  const std::vector<int16_t> values = {100, -200, 300, -400};
  IMediaSample* sample = sourceSample(chain.source, values);
  ASSERT_NE(sample, nullptr);
  sample->SetMediaType(&refused);
  EXPECT_EQ(input->Receive(sample), VFW_E_INVALIDMEDIATYPE);
  sample->Release();
  EXPECT_TRUE(chain.sink->Samples().empty());
  EXPECT_EQ(filter->streamFormat().wFormatTag, WAVE_FORMAT_PCM);

  dshowbase::CMediaType floats = testfilters::floatStereo(48000);
  ASSERT_EQ(chain.source->Pin().GetDeliveryBuffer(&sample, nullptr, nullptr, 0), S_OK);
  const float input32[] = {0.25f, -0.125f, 0.0625f, -0.5f};
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  std::memcpy(data, input32, sizeof input32);
  sample->SetActualDataLength(sizeof input32);
  sample->SetMediaType(&floats);
  EXPECT_EQ(input->Receive(sample), S_OK);
  sample->Release();
  input->Release();
  EXPECT_EQ(filter->streamFormat().wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
  EXPECT_EQ(filter->streamFormat().nSamplesPerSec, 48000u);
  EXPECT_EQ(filter->outputFormat().wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
  const auto received = chain.sink->Samples();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(floatsOf(received[0].data), (std::vector<float>{0.5f, -0.25f, 0.125f, -1.0f}));
}

// A host may hold a pin longer than the filter: the pin keeps the filter alive.
TEST_F(StreamStates, PinsHeldAfterTheFiltersLastReleaseStillAnswer) {
  PlugDescriptor entry = descriptorFor(plugin.path());
  HRESULT result = S_OK;
  auto* filter = new DxPlugFilter(entry.displayName, nullptr, entry.filterClsid, entry.pageClsid, &result,
                                  entry.libraryPath, &entry);
  filter->NonDelegatingAddRef();
  const int32_t live = adapter::liveObjectCount;
  IPin* pins[] = {pinOf(filter, 0), pinOf(filter, 1)};
  filter->NonDelegatingRelease();
  EXPECT_EQ(adapter::liveObjectCount, live) << "the filter lives while a pin is held";
  for (IPin* pin : pins) {
    PIN_INFO info = {};
    ASSERT_EQ(pin->QueryPinInfo(&info), S_OK);
    EXPECT_NE(info.pFilter, nullptr);
    if (info.pFilter) info.pFilter->Release();
  }
  pins[0]->Release();
  EXPECT_EQ(adapter::liveObjectCount, live);
  pins[1]->Release();
  EXPECT_EQ(adapter::liveObjectCount, live - 1) << "the last pin's release frees the filter";
}
