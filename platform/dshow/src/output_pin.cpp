/*
 * The sending end of a pin connection. CheckConnect obtains the peer's IMemInputPin,
 * CompleteConnect uses it to agree on an allocator, and Active commits that allocator so that
 * GetDeliveryBuffer can supply samples for Deliver. Samples travel through connectedInputPin,
 * whereas end of stream, flushes and new segments go through connectedPin, the peer's IPin.
 * BreakConnect gives back both the allocator and the input interface.
 */
#include "dshowbase/output_pin.h"

#include <uuids.h>

namespace dshowbase {

CBaseOutputPin::CBaseOutputPin(const char* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                               LPCWSTR name)
    : CBasePin(objectName, filter, lock, result, name, PINDIR_OUTPUT) {}

CBaseOutputPin::~CBaseOutputPin() {
  if (pinAllocator) pinAllocator->Release();
  if (connectedInputPin) connectedInputPin->Release();
}

// Creates the system's standard memory allocator as the fallback for DecideAllocator, which owns
// the returned reference.
HRESULT CBaseOutputPin::InitAllocator(IMemAllocator** result) {
  return CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                          reinterpret_cast<void**>(result));
}

// Tries the input pin's own allocator first, then one from InitAllocator. On success result holds
// a reference that passes to the caller; on failure it is null.
HRESULT CBaseOutputPin::DecideAllocator(IMemInputPin* pin, IMemAllocator** result) {
  *result = nullptr;
  ALLOCATOR_PROPERTIES wanted{};
  pin->GetAllocatorRequirements(&wanted);  // E_NOTIMPL leaves it zero
  // An alignment of zero is not meaningful, so an unstated one becomes one byte, which means no
  // constraint.
  if (wanted.cbAlign == 0) wanted.cbAlign = 1;
  auto settle = [&](IMemAllocator* candidate) {
    // Each candidate starts from a fresh copy of the wishes, so sizes adjusted for a rejected
    // first allocator do not leak into the second attempt.
    ALLOCATOR_PROPERTIES request = wanted;
    HRESULT hr = DecideBufferSize(candidate, &request);
    return SUCCEEDED(hr) ? pin->NotifyAllocator(candidate, FALSE) : hr;
  };
  auto drop = [&] {
    if (*result) (*result)->Release();
    *result = nullptr;
  };

  HRESULT hr = pin->GetAllocator(result);
  // The inner assignment keeps the failure code of settle, so a refusal by DecideBufferSize or
  // NotifyAllocator leads on to the next candidate.
  if (SUCCEEDED(hr) && *result && SUCCEEDED(hr = settle(*result))) return S_OK;
  drop();
  hr = InitAllocator(result);
  if (SUCCEEDED(hr) && *result && SUCCEEDED(hr = settle(*result))) return S_OK;
  drop();
  // A success code can reach this point only with a null allocator, and it must not be reported as
  // success.
  return FAILED(hr) ? hr : E_FAIL;
}

HRESULT CBaseOutputPin::CheckConnect(IPin* pin) {
  HRESULT hr = CBasePin::CheckConnect(pin);
  if (FAILED(hr)) return hr;
  // An earlier attempt may have left an interface behind, so it is released before the query
  // overwrites the pointer.
  if (connectedInputPin) connectedInputPin->Release();
  connectedInputPin = nullptr;
  hr = pin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&connectedInputPin));
  if (FAILED(hr) || !connectedInputPin) {
    connectedInputPin = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

HRESULT CBaseOutputPin::CompleteConnect(IPin*) { return DecideAllocator(connectedInputPin, &pinAllocator); }

HRESULT CBaseOutputPin::BreakConnect() {
  if (pinAllocator) {
    pinAllocator->Decommit();
    pinAllocator->Release();
    pinAllocator = nullptr;
  }
  if (connectedInputPin) {
    connectedInputPin->Release();
    connectedInputPin = nullptr;
  }
  return S_OK;
}

// GetBuffer on the standard allocator fails until Commit, so this must run before samples are
// requested.
HRESULT CBaseOutputPin::Active() { return pinAllocator ? pinAllocator->Commit() : VFW_E_NO_ALLOCATOR; }

HRESULT CBaseOutputPin::Inactive() { return pinAllocator ? pinAllocator->Decommit() : VFW_E_NO_ALLOCATOR; }

HRESULT CBaseOutputPin::GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                                          DWORD flags) {
  if (!sample) return E_POINTER;
  *sample = nullptr;
  if (!pinAllocator) return VFW_E_NO_ALLOCATOR;
  // GetBuffer may wait until a sample is free, unless flags ask it not to.
  return pinAllocator->GetBuffer(sample, start, stop, flags);
}

HRESULT CBaseOutputPin::Deliver(IMediaSample* sample) {
  if (!connectedInputPin) return VFW_E_NOT_CONNECTED;
  // The caller keeps its own reference on the sample and still has to release it.
  return connectedInputPin->Receive(sample);
}

HRESULT CBaseOutputPin::DeliverEndOfStream() {
  if (!connectedPin) return VFW_E_NOT_CONNECTED;
  return connectedPin->EndOfStream();
}

HRESULT CBaseOutputPin::DeliverBeginFlush() {
  if (!connectedPin) return VFW_E_NOT_CONNECTED;
  return connectedPin->BeginFlush();
}

HRESULT CBaseOutputPin::DeliverEndFlush() {
  if (!connectedPin) return VFW_E_NOT_CONNECTED;
  return connectedPin->EndFlush();
}

HRESULT CBaseOutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  if (!connectedPin) return VFW_E_NOT_CONNECTED;
  return connectedPin->NewSegment(start, stop, rate);
}

// These three notifications travel downstream, so they are valid only on an input pin; a call on
// an output pin is an error.
HRESULT STDMETHODCALLTYPE CBaseOutputPin::EndOfStream() { return E_UNEXPECTED; }

HRESULT STDMETHODCALLTYPE CBaseOutputPin::BeginFlush() { return E_UNEXPECTED; }

HRESULT STDMETHODCALLTYPE CBaseOutputPin::EndFlush() { return E_UNEXPECTED; }

}  // namespace dshowbase
