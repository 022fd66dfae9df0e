/*
 * Plays a fixed list of samples into a graph from a worker thread. Pausing from the stopped state
 * starts the thread, which fills one allocator buffer per list entry, delivers it and finishes
 * with end of stream. Stopping sets a flag, lets the base class stop and then joins the thread, so
 * no delivery is running when Stop returns. The flag and the result are atomic, and the list of
 * delivered objects has its own lock, because test and worker thread both use them.
 */
#include "test_source_filter.h"

#include <algorithm>
#include <cstring>

namespace testfilters {

TestSourcePin::TestSourcePin(TestSourceFilter* filter, dshowbase::CCritSec* lock, const AM_MEDIA_TYPE& type,
                             long bytes)
    : CBaseOutputPin("TestSourcePin", filter, lock, nullptr, L"Output"), offered(type), bufferBytes(bytes) {}

HRESULT TestSourcePin::CheckMediaType(const AM_MEDIA_TYPE* type) {
  return dshowbase::MediaTypesEqual(*type, offered) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TestSourcePin::GetMediaType(int position, dshowbase::CMediaType* type) {
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  return type->Set(offered);
}

HRESULT TestSourcePin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  // The other side's wishes are only ever raised: a request for 1 buffer becomes 2, one for 8
  // stays 8.
  request->cBuffers = std::max(request->cBuffers, 2L);
  request->cbBuffer = std::max(request->cbBuffer, bufferBytes);
  request->cbAlign = std::max(request->cbAlign, 1L);
  ALLOCATOR_PROPERTIES actual{};
  HRESULT hr = allocator->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  // The allocator may grant less than requested. A buffer smaller than the largest sample must be
  // refused here, because deliverAll copies without checking the size.
  return actual.cbBuffer < bufferBytes ? E_FAIL : S_OK;
}

namespace {

long largestSample(const std::vector<SourceSample>& samples) {
  // Starts at 1 so that an empty list, or one of empty samples, still asks for a buffer of nonzero
  // size.
  size_t largest = 1;
  for (const SourceSample& s : samples) largest = std::max(largest, s.data.size());
  return static_cast<long>(largest);
}

}  // namespace

TestSourceFilter* TestSourceFilter::Create(const AM_MEDIA_TYPE& type, std::vector<SourceSample> samples) {
  // Measured before the list is moved away.
  long bytes = largestSample(samples);
  auto* filter = new TestSourceFilter(type, std::move(samples), bytes);
  filter->AddRef();
  return filter;
}

TestSourceFilter::TestSourceFilter(const AM_MEDIA_TYPE& type, std::vector<SourceSample> list, long bufferBytes)
    : CBaseFilter("TestSourceFilter", nullptr, &filterLock, kTestSourceClsid),
      pin(this, &pinLock, type, bufferBytes),
      samples(std::move(list)),
      delivered(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

TestSourceFilter::~TestSourceFilter() {
  stopRequested = true;
  // The thread uses this object and sets the event, so it has to end before the handle is closed;
  // destroying a joinable std::thread would also end the program.
  joinDelivery();
  CloseHandle(delivered);
}

HRESULT STDMETHODCALLTYPE TestSourceFilter::Pause() {
  // Read before the base class changes the state. Pausing a running filter must not start a second
  // delivery, and assigning to a joinable std::thread would end the program.
  bool starting = IsStopped();
  HRESULT hr = CBaseFilter::Pause();
  if (FAILED(hr) || !starting || held || delivery.joinable() || !pin.IsConnected()) return hr;
  stopRequested = false;
  ResetEvent(delivered);
  delivery = std::thread([this] { deliverAll(); });
  return hr;
}

HRESULT STDMETHODCALLTYPE TestSourceFilter::Stop() {
  stopRequested = true;
  // Decommitting the allocator releases a thread waiting for a buffer.
  HRESULT hr = CBaseFilter::Stop();
  joinDelivery();
  return hr;
}

void TestSourceFilter::joinDelivery() {
  if (delivery.joinable()) delivery.join();
}

bool TestSourceFilter::WaitUntilDelivered(DWORD milliseconds) {
  return WaitForSingleObject(delivered, milliseconds) == WAIT_OBJECT_0;
}

std::vector<const void*> TestSourceFilter::DeliveredSamples() {
  dshowbase::CAutoLock lock(&recordLock);
  return deliveredSamples;
}

void TestSourceFilter::deliverAll() {
  bool complete = true;
  for (const SourceSample& source : samples) {
    if (stopRequested) {
      complete = false;
      break;
    }
    IMediaSample* sample = nullptr;
    HRESULT hr = pin.GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(hr)) {
      deliveryResult = hr;
      complete = false;
      break;
    }
    BYTE* buffer = nullptr;
    sample->GetPointer(&buffer);
    if (!source.data.empty()) std::memcpy(buffer, source.data.data(), source.data.size());
    sample->SetActualDataLength(static_cast<long>(source.data.size()));
    REFERENCE_TIME start = source.start, stop = source.stop;
    // Sample objects are reused, so every property is written each time; null pointers clear times
    // left from an earlier delivery.
    sample->SetTime(source.hasTimes ? &start : nullptr, source.hasTimes ? &stop : nullptr);
    LONGLONG mediaStart = source.mediaStart, mediaStop = source.mediaStop;
    sample->SetMediaTime(source.hasMediaTimes ? &mediaStart : nullptr, source.hasMediaTimes ? &mediaStop : nullptr);
    sample->SetDiscontinuity(source.discontinuity);
    sample->SetSyncPoint(source.syncPoint);
    sample->SetPreroll(FALSE);
    {
      dshowbase::CAutoLock lock(&recordLock);
      // Noted before Deliver, so a sample that downstream refuses is listed too.
      deliveredSamples.push_back(sample);
    }
    hr = pin.Deliver(sample);
    sample->Release();
    // S_FALSE, the answer of a flushing pin, ends delivery like an error and is kept as the
    // result.
    if (hr != S_OK) {
      deliveryResult = hr;
      complete = false;
      break;
    }
  }
  if (complete) pin.DeliverEndOfStream();
  // Set however the loop ended, so a successful wait means finished, not that everything was
  // accepted; DeliveryResult tells more.
  SetEvent(delivered);
}

}  // namespace testfilters
