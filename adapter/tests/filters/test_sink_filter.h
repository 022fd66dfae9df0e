// A sink for tests: one input pin that accepts the media types a predicate of the test accepts,
// keeps a copy of every sample it receives (while streaming or flushing) with its times and
// flags, counts the streaming calls
// and, at end of stream, tells the graph it has completed (a renderer, so
// IMediaEvent::WaitForCompletion waits for it).
#pragma once

#include <windows.h>
#include <strmif.h>

#include <functional>
#include <vector>

#include "dshowbase/base_filter.h"
#include "dshowbase/input_pin.h"
#include "dshowbase/media_type.h"

namespace testfilters {

// {C3A51E07-2B9D-4F60-8E14-7D29B06A5C33}
inline constexpr CLSID kTestSinkClsid = {0xc3a51e07, 0x2b9d, 0x4f60, {0x8e, 0x14, 0x7d, 0x29, 0xb0, 0x6a, 0x5c, 0x33}};

struct ReceivedSample {
  const void* object = nullptr;  // the IMediaSample, for identity checks only
  std::vector<BYTE> data;        // the actual data length
  long size = 0;                 // the buffer size
  bool hasStart = false;
  bool hasStop = false;
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  bool hasMediaTimes = false;
  LONGLONG mediaStart = 0;
  LONGLONG mediaStop = 0;
  bool discontinuity = false;
  bool syncPoint = false;
  bool preroll = false;
  bool whileFlushing = false;    // refused with S_FALSE: the pin was flushing
  double arrivalMs = 0.0;        // when it arrived, on the performance counter, in milliseconds
};

struct ReceivedSegment {
  REFERENCE_TIME start;
  REFERENCE_TIME stop;
  double rate;
};

// Calls received, whatever the pin answered.
struct SinkCounts {
  int endOfStream = 0;
  int beginFlush = 0;
  int endFlush = 0;
  std::vector<ReceivedSegment> segments;
};

using TypePredicate = std::function<bool(const AM_MEDIA_TYPE&)>;

class TestSinkFilter;

class TestSinkPin : public dshowbase::CBaseInputPin {
public:
  TestSinkPin(TestSinkFilter* filter, dshowbase::CCritSec* lock, TypePredicate accepts,
              std::vector<dshowbase::CMediaType> offered);

  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT GetMediaType(int position, dshowbase::CMediaType* type) override;

  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

private:
  TestSinkFilter* const sink;
  const TypePredicate accepts;
  const std::vector<dshowbase::CMediaType> offered;
};

class TestSinkFilter : public dshowbase::CBaseFilter, public IAMFilterMiscFlags {
public:
  // Made with one reference for the caller. offered: the types the pin proposes itself.
  static TestSinkFilter* Create(TypePredicate accepts, std::vector<dshowbase::CMediaType> offered = {});

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** result) override;
  // A renderer: the graph waits for its EC_COMPLETE.
  ULONG STDMETHODCALLTYPE GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_RENDERER; }

  int GetPinCount() override { return 1; }
  dshowbase::CBasePin* GetPin(int index) override { return index == 0 ? &pin : nullptr; }

  IPin* InputPin() { return &pin; }
  TestSinkPin& Pin() { return pin; }
  std::vector<ReceivedSample> Samples();
  SinkCounts Counts();
  // Waits (up to milliseconds) until count samples have arrived.
  bool WaitForSamples(size_t count, DWORD milliseconds);
  // Waits (up to milliseconds) until count ends of stream have arrived.
  bool WaitForEndOfStream(int count, DWORD milliseconds);

private:
  friend class TestSinkPin;
  TestSinkFilter(TypePredicate accepts, std::vector<dshowbase::CMediaType> offered);
  ~TestSinkFilter() override;
  void record(ReceivedSample sample);
  // Every call counts; only one the pin accepted (streaming, not flushing) completes.
  void endOfStream(bool accepted);
  // Evaluates reached under the record lock whenever something arrives.
  bool waitUntil(const std::function<bool()>& reached, DWORD milliseconds);

  dshowbase::CCritSec filterLock;
  dshowbase::CCritSec pinLock;
  TestSinkPin pin;
  dshowbase::CCritSec recordLock;
  std::vector<ReceivedSample> samples;
  SinkCounts counts;
  HANDLE changed;  // auto-reset event, set on every sample and end of stream
};

}  // namespace testfilters
