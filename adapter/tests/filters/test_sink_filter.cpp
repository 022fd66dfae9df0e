/*
 * Records what a streaming graph delivers to its input pin, so that a test on another thread can
 * wait for it and inspect it. Streaming calls enter through the pin, which combines the base
 * class's answer with bookkeeping in the filter. Samples and counts share recordLock, and the
 * getters return copies taken under it. Arriving samples and ends of stream also set an event that
 * wakes the waiting test to check its condition again.
 */
#include "test_sink_filter.h"

#include <evcode.h>

namespace testfilters {

TestSinkPin::TestSinkPin(TestSinkFilter* filter, dshowbase::CCritSec* lock, TypePredicate predicate,
                         std::vector<dshowbase::CMediaType> types)
    : CBaseInputPin("TestSinkPin", filter, lock, nullptr, L"Input"),
      sink(filter),
      accepts(std::move(predicate)),
      offered(std::move(types)) {}

HRESULT TestSinkPin::CheckMediaType(const AM_MEDIA_TYPE* type) {
  return accepts(*type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

// With two offered types, positions 0 and 1 yield them and 2 ends the enumeration; with none
// offered, position 0 already ends it.
HRESULT TestSinkPin::GetMediaType(int position, dshowbase::CMediaType* type) {
  if (position < 0) return E_INVALIDARG;
  if (static_cast<size_t>(position) >= offered.size()) return VFW_S_NO_MORE_ITEMS;
  return type->Set(offered[static_cast<size_t>(position)]);
}

namespace {

ReceivedSample copyOf(IMediaSample* sample) {
  ReceivedSample copy;
  copy.object = sample;
  BYTE* data = nullptr;
  long length = sample->GetActualDataLength();
  if (SUCCEEDED(sample->GetPointer(&data)) && data && length > 0) copy.data.assign(data, data + length);
  copy.size = sample->GetSize();
  HRESULT timed = sample->GetTime(&copy.start, &copy.stop);
  // VFW_S_NO_STOP_TIME is a success code meaning that only the start is valid, so hasStart is set
  // and hasStop stays false.
  copy.hasStart = timed == S_OK || timed == VFW_S_NO_STOP_TIME;
  copy.hasStop = timed == S_OK;
  copy.hasMediaTimes = sample->GetMediaTime(&copy.mediaStart, &copy.mediaStop) == S_OK;
  copy.discontinuity = sample->IsDiscontinuity() == S_OK;
  copy.syncPoint = sample->IsSyncPoint() == S_OK;
  copy.preroll = sample->IsPreroll() == S_OK;
  LARGE_INTEGER now = {};
  LARGE_INTEGER frequency = {};
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  // Ticks over ticks per second, in milliseconds: 25,000,000 ticks at 10,000,000 per second give
  // 2500.0.
  copy.arrivalMs = frequency.QuadPart ? 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart) : 0.0;
  return copy;
}

}  // namespace

HRESULT STDMETHODCALLTYPE TestSinkPin::Receive(IMediaSample* sample) {
  HRESULT hr = CBaseInputPin::Receive(sample);
  // A sample sent while flushing is kept too, marked, so a test sees that it was delivered.
  bool flushed = hr == S_FALSE && IsFlushing();
  // S_FALSE counts as a flushed sample only while the pin is flushing; any other refusal goes back
  // to the caller unrecorded.
  if (hr != S_OK && !flushed) return hr;
  ReceivedSample copy = copyOf(sample);
  copy.whileFlushing = flushed;
  sink->record(std::move(copy));
  return hr;
}

HRESULT STDMETHODCALLTYPE TestSinkPin::EndOfStream() {
  HRESULT hr = CBaseInputPin::EndOfStream();
  sink->endOfStream(hr == S_OK);
  return hr;
}

HRESULT STDMETHODCALLTYPE TestSinkPin::BeginFlush() {
  {
    // The inner scope releases recordLock before the base class runs. No event is set, as neither
    // wait looks at flush counts.
    dshowbase::CAutoLock lock(&sink->recordLock);
    ++sink->counts.beginFlush;
  }
  return CBaseInputPin::BeginFlush();
}

HRESULT STDMETHODCALLTYPE TestSinkPin::EndFlush() {
  {
    dshowbase::CAutoLock lock(&sink->recordLock);
    ++sink->counts.endFlush;
  }
  return CBaseInputPin::EndFlush();
}

HRESULT STDMETHODCALLTYPE TestSinkPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  {
    dshowbase::CAutoLock lock(&sink->recordLock);
    sink->counts.segments.push_back({start, stop, rate});
  }
  return CBaseInputPin::NewSegment(start, stop, rate);
}

TestSinkFilter* TestSinkFilter::Create(TypePredicate accepts, std::vector<dshowbase::CMediaType> offered) {
  auto* filter = new TestSinkFilter(std::move(accepts), std::move(offered));
  filter->AddRef();
  return filter;
}

TestSinkFilter::TestSinkFilter(TypePredicate accepts, std::vector<dshowbase::CMediaType> offered)
    : CBaseFilter("TestSinkFilter", nullptr, &filterLock, kTestSinkClsid),
      pin(this, &pinLock, std::move(accepts), std::move(offered)),
      changed(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

TestSinkFilter::~TestSinkFilter() { CloseHandle(changed); }

HRESULT STDMETHODCALLTYPE TestSinkFilter::NonDelegatingQueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (IsEqualIID(iid, IID_IAMFilterMiscFlags)) {
    return dshowbase::GetInterface(static_cast<IAMFilterMiscFlags*>(this), result);
  }
  return CBaseFilter::NonDelegatingQueryInterface(iid, result);
}

void TestSinkFilter::record(ReceivedSample sample) {
  {
    dshowbase::CAutoLock lock(&recordLock);
    samples.push_back(std::move(sample));
  }
  // Set after the lock is released, so the woken thread need not block on it at once.
  SetEvent(changed);
}

void TestSinkFilter::endOfStream(bool accepted) {
  {
    dshowbase::CAutoLock lock(&recordLock);
    ++counts.endOfStream;
  }
  SetEvent(changed);
  if (accepted) NotifyEvent(EC_COMPLETE, S_OK, 0);
}

std::vector<ReceivedSample> TestSinkFilter::Samples() {
  dshowbase::CAutoLock lock(&recordLock);
  return samples;
}

SinkCounts TestSinkFilter::Counts() {
  dshowbase::CAutoLock lock(&recordLock);
  return counts;
}

bool TestSinkFilter::WaitForSamples(size_t count, DWORD milliseconds) {
  return waitUntil([&] { return samples.size() >= count; }, milliseconds);
}

bool TestSinkFilter::WaitForEndOfStream(int count, DWORD milliseconds) {
  return waitUntil([&] { return counts.endOfStream >= count; }, milliseconds);
}

// Checks before it waits, so a condition already met returns at once. An arrival between check and
// wait is not lost, because the event stays set until a wait consumes it.
bool TestSinkFilter::waitUntil(const std::function<bool()>& reached, DWORD milliseconds) {
  DWORD begin = GetTickCount();
  for (;;) {
    {
      dshowbase::CAutoLock lock(&recordLock);
      if (reached()) return true;
    }
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    DWORD spent = GetTickCount() - begin;
    // The first test keeps the remaining time from wrapping below zero; with 300 of 1000 ms spent,
    // the wait gets 700.
    if (spent >= milliseconds || WaitForSingleObject(changed, milliseconds - spent) != WAIT_OBJECT_0) {
      dshowbase::CAutoLock lock(&recordLock);
      // One last look, for something that arrived just as time ran out.
      return reached();
    }
  }
}

}  // namespace testfilters
