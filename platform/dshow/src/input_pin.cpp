/*
 * The receiving end of a pin connection. The upstream pin settles an allocator through
 * GetAllocator and NotifyAllocator, then passes samples to Receive, which checks the pin's state,
 * reads the sample into sampleProps and vets a type change. Receive processes no data itself; S_OK
 * means that the sample passed these checks. The allocator, flush and end-of-stream calls take
 * pinLock, while Receive does not. BreakConnect drops the allocator, but Inactive only decommits
 * it so that it can serve the next run.
 */
#include "dshowbase/input_pin.h"

#include <uuids.h>

#include "dshowbase/base_filter.h"

namespace dshowbase {
namespace {

// Sample properties from the plain IMediaSample calls, which every pinAllocator's samples serve.
HRESULT readProperties(IMediaSample* sample, AM_SAMPLE2_PROPERTIES& props) {
  props = AM_SAMPLE2_PROPERTIES{};
  props.cbData = sizeof(props);
  HRESULT hr = sample->GetTime(&props.tStart, &props.tStop);
  if (hr == S_OK) {
    props.dwSampleFlags |= AM_SAMPLE_TIMEVALID | AM_SAMPLE_STOPVALID;
  } else if (hr == VFW_S_NO_STOP_TIME) {
    // A start without a stop is still a usable time, so only the start is flagged valid.
    props.dwSampleFlags |= AM_SAMPLE_TIMEVALID;
  } else {
    props.tStart = props.tStop = 0;
  }
  if (sample->IsSyncPoint() == S_OK) props.dwSampleFlags |= AM_SAMPLE_SPLICEPOINT;
  if (sample->IsPreroll() == S_OK) props.dwSampleFlags |= AM_SAMPLE_PREROLL;
  if (sample->IsDiscontinuity() == S_OK) props.dwSampleFlags |= AM_SAMPLE_DATADISCONTINUITY;
  // The sample returns an allocated copy of the type, which props now owns and which must be freed
  // on every path.
  if (sample->GetMediaType(&props.pMediaType) == S_OK && props.pMediaType) {
    props.dwSampleFlags |= AM_SAMPLE_TYPECHANGED;
  } else {
    props.pMediaType = nullptr;
  }
  hr = sample->GetPointer(&props.pbBuffer);
  // Without a buffer the sample is useless, and the caller will not look at props, so the type
  // copy is freed here.
  if (FAILED(hr)) {
    DeleteMediaType(props.pMediaType);
    props.pMediaType = nullptr;
    return hr;
  }
  props.lActual = sample->GetActualDataLength();
  props.cbBuffer = sample->GetSize();
  return S_OK;
}

}  // namespace

CBaseInputPin::CBaseInputPin(const char* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                             LPCWSTR name)
    : CBasePin(objectName, filter, lock, result, name, PINDIR_INPUT) {}

CBaseInputPin::~CBaseInputPin() {
  if (pinAllocator) pinAllocator->Release();
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::NonDelegatingQueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (IsEqualIID(iid, IID_IMemInputPin)) return GetInterface(static_cast<IMemInputPin*>(this), result);
  return CBasePin::NonDelegatingQueryInterface(iid, result);
}

HRESULT CBaseInputPin::BreakConnect() {
  // Decommit comes before Release, while the reference still keeps the allocator alive.
  if (pinAllocator) {
    pinAllocator->Decommit();
    pinAllocator->Release();
    pinAllocator = nullptr;
  }
  return S_OK;
}

HRESULT CBaseInputPin::Inactive() {
  inFlush = false;
  endOfStreamSeen = false;
  // An upstream pin that never notified an allocator leaves nothing to decommit, which is no
  // reason for the filter's Stop to fail.
  return pinAllocator ? pinAllocator->Decommit() : S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::GetAllocator(IMemAllocator** result) {
  if (!result) return E_POINTER;
  CAutoLock lock(pinLock);
  // The default allocator is created on first demand and kept, so repeated calls return the same
  // object, each time with a new reference for the caller.
  if (!pinAllocator) {
    HRESULT hr = CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                                  reinterpret_cast<void**>(&pinAllocator));
    if (FAILED(hr)) {
      pinAllocator = nullptr;
      *result = nullptr;
      return hr;
    }
  }
  *result = pinAllocator;
  pinAllocator->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::NotifyAllocator(IMemAllocator* chosen, BOOL isReadOnly) {
  if (!chosen) return E_POINTER;
  CAutoLock lock(pinLock);
  // The new allocator is referenced before the old one is released. They may be the same object,
  // as when the upstream pin accepts the one from GetAllocator, and the reverse order could
  // destroy it.
  chosen->AddRef();
  if (pinAllocator) pinAllocator->Release();
  pinAllocator = chosen;
  allocatorReadOnly = isReadOnly != FALSE;
  return S_OK;
}

// No requirements of its own; CBaseOutputPin::DecideAllocator then works from zeroed properties.
HRESULT STDMETHODCALLTYPE CBaseInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) { return E_NOTIMPL; }

// S_FALSE during a flush is a success code, so callers must compare with S_OK; SUCCEEDED would let
// flushed samples through.
HRESULT CBaseInputPin::CheckStreaming() {
  if (!IsConnected()) return VFW_E_NOT_CONNECTED;
  if (IsStopped()) return VFW_E_WRONG_STATE;
  if (inFlush) return S_FALSE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  hr = readProperties(sample, sampleProps);
  if (FAILED(hr)) return hr;
  // A sample may carry a new format. It is only checked here and then freed, so sampleProps never
  // keeps an owned type after Receive.
  if (sampleProps.pMediaType) {
    hr = CheckMediaType(sampleProps.pMediaType);
    DeleteMediaType(sampleProps.pMediaType);
    sampleProps.pMediaType = nullptr;
    if (hr != S_OK) return VFW_E_INVALIDMEDIATYPE;
  }
  return S_OK;
}

// Stops at the first sample that does not give S_OK and returns that result. If the third of five
// is refused, processed is 2; a count of zero returns S_OK with nothing processed.
HRESULT STDMETHODCALLTYPE CBaseInputPin::ReceiveMultiple(IMediaSample** samples, long count, long* processed) {
  if (!samples || !processed) return E_POINTER;
  *processed = 0;
  HRESULT hr = S_OK;
  while (*processed < count) {
    hr = Receive(samples[*processed]);
    if (hr != S_OK) break;
    ++*processed;
  }
  return hr;
}

// Our pins may wait (for a delivery buffer, for the stream lock), so they always say they can.
HRESULT STDMETHODCALLTYPE CBaseInputPin::ReceiveCanBlock() { return S_OK; }

HRESULT STDMETHODCALLTYPE CBaseInputPin::EndOfStream() {
  CAutoLock lock(pinLock);
  HRESULT hr = CheckStreaming();
  if (hr == S_OK) endOfStreamSeen = true;
  return hr;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::BeginFlush() {
  CAutoLock lock(pinLock);
  inFlush = true;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseInputPin::EndFlush() {
  // Ending the flush also forgets an earlier end of stream, since new data may follow.
  CAutoLock lock(pinLock);
  inFlush = false;
  endOfStreamSeen = false;
  return S_OK;
}

}  // namespace dshowbase
