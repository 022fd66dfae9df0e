// The adapter's cost per media sample in the Windows build, run by hand under Wine:
//   bash cmake/wine-run.sh build/win32-*/adapter/bench/receive_bench.exe
// Times Receive on a connected filter (test source held, Wine's null renderer without a clock)
// against the plug-in's processReplacing of the same blocks, called directly, in the same run, and
// the null renderer's own Receive of the sample (the delivery's cost downstream);
// FAT off and on, 16-bit and float stereo, 512 and 4096 frames, every band on. Prints the medians,
// and first what each call Receive makes on a sample, and each lock, costs.
// Google Benchmark is not available for the Windows build, so this times with the time-stamp
// counter; it is a measurement, not a test.
#include <windows.h>
#include <control.h>
#include <mmreg.h>
#include <strmif.h>
#include <uuids.h>

#include <intrin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio_types.h"
#include "filter/sample_conversion.h"
#include "filter_fixture.h"
#include "reference_plugin.h"
#include "test_source_filter.h"

using namespace filter_test;

namespace {

const CLSID kNullRendererClsid = {0xc1f400a4, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};
constexpr int32_t kBandSwitches[] = {8, 12, 16, 20, 24, 28, 32};
constexpr int32_t kFat = 4;

// The processor's time-stamp counter: Wine's performance counter ticks at 10 MHz, a tenth of a
// microsecond, too coarse for a block of a few microseconds. Converted to microseconds through the
// performance counter over the whole run.
class Clock {
public:
  Clock() {
    QueryPerformanceCounter(&startCounter_);
    startTicks_ = __rdtsc();
  }
  static uint64_t now() { return __rdtsc(); }
  double ticksPerMicrosecond() const {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    const uint64_t ticks = __rdtsc();
    QueryPerformanceFrequency(&frequency);
    const double us = 1e6 * static_cast<double>(counter.QuadPart - startCounter_.QuadPart) / static_cast<double>(frequency.QuadPart);
    return static_cast<double>(ticks - startTicks_) / us;
  }

private:
  LARGE_INTEGER startCounter_;
  uint64_t startTicks_;
};

// Takes a copy, so the caller's times keep their order. For an even count this is the upper of the
// two middle values: 4000 times give the sorted entry 2000. Needs at least one value.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Answers the first pin of the wanted direction with the reference Next gave it, which the caller
// must release; pins passed over are released here. pin is reset to null after each of them, so a
// filter without a match yields null.
IPin* firstPin(IBaseFilter* filter, PIN_DIRECTION wanted) {
  IEnumPins* pins = nullptr;
  filter->EnumPins(&pins);
  IPin* pin = nullptr;
  while (pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION direction;
    pin->QueryDirection(&direction);
    if (direction == wanted) break;
    pin->Release();
    pin = nullptr;
  }
  pins->Release();
  return pin;
}

// Nanoseconds per call of what Receive asks of a media sample and of its locks, each the median of
// batches of calls: under Wine every IMediaSample method is a call through a vtable into the
// allocator's sample, and a lock may enter the server.
template <typename Call>
double perCall(const Clock& clock, Call call) {
  constexpr int kBatch = 64;
  std::vector<double> batches;
  for (int round = 0; round < 1000; ++round) {
    const uint64_t from = Clock::now();
    for (int k = 0; k < kBatch; ++k) call();
    batches.push_back(static_cast<double>(Clock::now() - from));
  }
  return 1000.0 * median(batches) / kBatch / clock.ticksPerMicrosecond();
}

void callCosts(const Clock& clock, IMediaSample* sample) {
  BYTE* data = nullptr;
  REFERENCE_TIME start = 0, stop = 0;
  const long length = sample->GetActualDataLength();
  dshowbase::CCritSec section;
  dshowbase::CFairCritSec fair;
  std::printf("per call (ns): GetPointer %.1f, GetActualDataLength %.1f, GetSize %.1f, SetActualDataLength %.1f, GetTime %.1f, "
              "IsDiscontinuity %.1f, GetMediaType %.1f, critical section %.1f, fair lock %.1f\n",
              perCall(clock, [&] { sample->GetPointer(&data); }), perCall(clock, [&] { sample->GetActualDataLength(); }),
              perCall(clock, [&] { sample->GetSize(); }), perCall(clock, [&] { sample->SetActualDataLength(length); }),
              perCall(clock, [&] { sample->GetTime(&start, &stop); }), perCall(clock, [&] { sample->IsDiscontinuity(); }),
              perCall(clock, [&] {
                AM_MEDIA_TYPE* type = nullptr;
                if (sample->GetMediaType(&type) == S_OK) dshowbase::DeleteMediaType(type);
              }),
              perCall(clock, [&] { dshowbase::CAutoLock guard(&section); }), perCall(clock, [&] { dshowbase::CAutoLock guard(&fair); }));
}

void measure(const Clock& clock, const std::string& pluginPath, const std::string& directPath, bool fat, bool isFloat, int32_t frames,
             int rounds) {
  PlugDescriptor entry = descriptorFor(pluginPath);
  FilterHandle filter(entry);
  filter->SetParam(kFat, fat ? 1.0f : 0.0f);
  for (int32_t index : kBandSwitches) filter->SetParam(static_cast<DWORD>(index), 1.0f);
  const size_t values = static_cast<size_t>(frames) * 2;
  const size_t bytes = values * (isFloat ? 4 : 2);
  std::vector<float> signal(values);
  for (size_t k = 0; k < values; ++k) {
    signal[k] = static_cast<float>(0.5 * std::sin(0.01 * static_cast<double>(k)) + 0.1 * std::sin(0.37 * static_cast<double>(k)));
  }
  std::vector<BYTE> media(bytes);
  if (isFloat) {
    std::memcpy(media.data(), signal.data(), bytes);
  } else {
    for (size_t k = 0; k < values; ++k) {
      const auto value = static_cast<int16_t>(signal[k] * 32767.0f);
      std::memcpy(media.data() + 2 * k, &value, 2);
    }
  }
  testfilters::SourceSample sizing;
  sizing.data = media;
  const dshowbase::CMediaType type = isFloat ? testfilters::floatStereo(44100) : testfilters::pcm16Stereo(44100);
  testfilters::TestSourceFilter* source = testfilters::TestSourceFilter::Create(type, {sizing});
  source->HoldDelivery();
  Graph graph;
  IBaseFilter* base = filter.baseFilter();
  graph.add(base, L"Filter");
  base->Release();
  graph.add(source, L"Source");
  IBaseFilter* renderer = nullptr;
  CoCreateInstance(kNullRendererClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(&renderer));
  graph.add(renderer, L"Renderer");
  IPin* input = filter.pin(0);
  IPin* output = filter.pin(1);
  IMemInputPin* receiving = nullptr;
  input->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&receiving));
  IPin* rendererIn = firstPin(renderer, PINDIR_INPUT);
  IMemInputPin* rendering = nullptr;
  rendererIn->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&rendering));
  graph.connect(source->OutputPin(), input);
  graph.connect(output, rendererIn);
  IMediaFilter* timing = nullptr;
  graph.get()->QueryInterface(IID_IMediaFilter, reinterpret_cast<void**>(&timing));
  timing->SetSyncSource(nullptr);  // the renderer renders at once
  timing->Release();
  IMediaControl* control = nullptr;
  graph.get()->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
  control->Run();

  ReferencePlugin direct(directPath, 44100);
  direct.setParameter(kFat, fat ? 1.0f : 0.0f);
  for (int32_t index : kBandSwitches) direct.setParameter(index, 1.0f);
  std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  std::vector<double> adapterTimes, directTimes, downstreamTimes, conversionTimes;
  const sample_conversion::StreamLayout layout{isFloat, 2};
  std::vector<uint8_t> converted(bytes);
  for (int round = 0; round < rounds; ++round) {
    IMediaSample* sample = nullptr;
    if (FAILED(source->Pin().GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) break;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    std::memcpy(data, media.data(), bytes);
    sample->SetActualDataLength(static_cast<long>(bytes));
    if (round == 0 && !fat && !isFloat && frames == 512) callCosts(clock, sample);
    uint64_t from = Clock::now();
    receiving->Receive(sample);
    uint64_t to = Clock::now();
    adapterTimes.push_back(static_cast<double>(to - from));
    // What the delivery inside Receive costs downstream: the same sample straight to the renderer.
    from = Clock::now();
    rendering->Receive(sample);
    to = Clock::now();
    sample->Release();
    downstreamTimes.push_back(static_cast<double>(to - from));

    for (int32_t k = 0; k < frames; ++k) {
      left[static_cast<size_t>(k)] = signal[2 * static_cast<size_t>(k)];
      right[static_cast<size_t>(k)] = signal[2 * static_cast<size_t>(k) + 1];
    }
    from = Clock::now();
    direct.processChannels(left.data(), right.data(), frames);
    to = Clock::now();
    directTimes.push_back(static_cast<double>(to - from));

    // The conversions alone, both ways, as Receive makes them.
    from = Clock::now();
    sample_conversion::readChannels(media.data(), frames, layout, left.data(), right.data());
    sample_conversion::writeChannels(left.data(), right.data(), frames, layout, converted.data());
    to = Clock::now();
    conversionTimes.push_back(static_cast<double>(to - from));
  }
  control->Stop();
  control->Release();
  receiving->Release();
  rendering->Release();
  input->Release();
  output->Release();
  rendererIn->Release();
  renderer->Release();
  source->Release();
  const double perMicrosecond = clock.ticksPerMicrosecond();
  const double adapter = median(adapterTimes) / perMicrosecond;
  const double plugin = median(directTimes) / perMicrosecond;
  const double downstream = median(downstreamTimes) / perMicrosecond;
  const double conversions = median(conversionTimes) / perMicrosecond;
  std::printf("FAT %-3s %-6s %5d frames: Receive %7.2f us, processReplacing %7.2f us, adapter adds %5.1f %%; "
              "of it the renderer's Receive %5.2f us, the conversions %5.2f us, the adapter's own work %5.1f %%\n",
              fat ? "on" : "off", isFloat ? "float" : "16-bit", frames, adapter, plugin, 100.0 * (adapter - plugin) / plugin,
              downstream, conversions, 100.0 * (adapter - plugin - downstream) / plugin);
}

}  // namespace

int main() {
  ComApartment apartment;
  InstalledPlugin plugin(LINDREL_PLUGIN_FILE);
  InstalledPlugin directCopy(LINDREL_PLUGIN_FILE, "Direct_Lindrel.dll");
  const Clock clock;
  for (bool fat : {false, true}) {
    for (bool isFloat : {false, true}) {
      for (int32_t frames : {512, 4096}) {
        measure(clock, plugin.path(), directCopy.path(), fat, isFloat, frames, frames == 512 ? 4000 : 800);
      }
    }
  }
  return 0;
}
