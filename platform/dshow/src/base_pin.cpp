/*
 * Negotiates, holds and ends the connection between two pins. Connect picks candidate types
 * through AgreeMediaType and TryMediaTypes, and each one goes through AttemptConnection, which
 * calls the other pin's ReceiveConnection; a CBasePin there runs the same AttemptConnection as the
 * receiving side. A failed attempt is rolled back, so the next type starts from an unconnected
 * pin. Connecting and disconnecting need a stopped filter and run under pinLock.
 */
#include "dshowbase/base_pin.h"

#include <cwchar>
#include <new>

#include "dshowbase/base_filter.h"
#include "enum_media_types.h"

namespace dshowbase {
namespace {

// A refusal by CheckMediaType reads as a refused type, whatever code the pin chose.
HRESULT asTypeRefusal(HRESULT hr) {
  // Success codes other than S_OK count as refusals too: S_FALSE from CheckMediaType becomes
  // VFW_E_TYPE_NOT_ACCEPTED, so callers testing FAILED see it. A code such as E_OUTOFMEMORY passes
  // through unchanged.
  return (SUCCEEDED(hr) || hr == E_FAIL || hr == E_INVALIDARG) ? VFW_E_TYPE_NOT_ACCEPTED : hr;
}

// Tells the failures that merely mean "try the next type" from those worth reporting to the caller
// of Connect.
bool isTypeRefusal(HRESULT hr) {
  return hr == VFW_E_TYPE_NOT_ACCEPTED || hr == VFW_E_NO_ACCEPTABLE_TYPES || hr == E_FAIL || hr == E_INVALIDARG;
}

}  // namespace

CBasePin::CBasePin(const char* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT*,
                   LPCWSTR name, PIN_DIRECTION pinDirection)
    : CUnknown(objectName, nullptr),
      baseFilter(filter),
      pinLock(lock),
      pinName(name ? name : L""),
      direction(pinDirection) {}

CBasePin::~CBasePin() {
  // Covers a pin destroyed while still connected; BreakConnect is not called on this path.
  if (connectedPin) connectedPin->Release();
}

HRESULT STDMETHODCALLTYPE CBasePin::NonDelegatingQueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (IsEqualIID(iid, IID_IPin)) return GetInterface(static_cast<IPin*>(this), result);
  if (IsEqualIID(iid, IID_IQualityControl)) return GetInterface(static_cast<IQualityControl*>(this), result);
  return CUnknown::NonDelegatingQueryInterface(iid, result);
}

// Counting on the filter means that a reference to the pin keeps the whole filter alive, and that
// the pin's own referenceCount is not touched here.
ULONG STDMETHODCALLTYPE CBasePin::NonDelegatingAddRef() { return baseFilter->AddRef(); }

ULONG STDMETHODCALLTYPE CBasePin::NonDelegatingRelease() { return baseFilter->Release(); }

HRESULT CBasePin::SetMediaType(const AM_MEDIA_TYPE* type) { return connectionType.Set(*type); }

HRESULT CBasePin::GetMediaType(int position, CMediaType*) {
  // The base offers no types, so an enumeration ends at position 0 unless a derived pin overrides
  // this.
  return position < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
}

HRESULT CBasePin::CheckConnect(IPin* pin) {
  PIN_DIRECTION other;
  HRESULT hr = pin->QueryDirection(&other);
  if (FAILED(hr)) return hr;
  return other == direction ? VFW_E_INVALID_DIRECTION : S_OK;
}

HRESULT CBasePin::CompleteConnect(IPin*) { return S_OK; }

HRESULT CBasePin::BreakConnect() { return S_OK; }

HRESULT CBasePin::Active() { return S_OK; }

HRESULT CBasePin::Inactive() { return S_OK; }

bool CBasePin::IsStopped() const { return baseFilter->IsStopped(); }

HRESULT STDMETHODCALLTYPE CBasePin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) {
  if (!receivePin) return E_POINTER;
  CAutoLock lock(pinLock);
  if (connectedPin) return VFW_E_ALREADY_CONNECTED;
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  return AgreeMediaType(receivePin, type);
}

// When no type connects, a failure that is not about types (a wrong direction, a missing
// interface) says more than "no acceptable types", so it is the one returned.
HRESULT CBasePin::AgreeMediaType(IPin* receivePin, const AM_MEDIA_TYPE* type) {
  // A complete type gets a single attempt; if that fails, no enumerated type is tried in its
  // place.
  if (type && !CMediaType(*type).IsPartiallySpecified()) return AttemptConnection(receivePin, type, true);
  HRESULT failure = VFW_E_NO_ACCEPTABLE_TYPES;
  IPin* offering[2] = {receivePin, this};
  for (IPin* pin : offering) {
    IEnumMediaTypes* types = nullptr;
    // A pin that cannot list its types is skipped, not treated as an error.
    if (FAILED(pin->EnumMediaTypes(&types)) || !types) continue;
    HRESULT hr = TryMediaTypes(receivePin, type, types);
    types->Release();
    if (SUCCEEDED(hr)) return hr;
    // The first telling failure is kept: if the receiver's types end in VFW_E_INVALID_DIRECTION, a
    // later failure with our own types does not replace it, while a later success still connects.
    if (!isTypeRefusal(hr) && failure == VFW_E_NO_ACCEPTABLE_TYPES) failure = hr;
  }
  return failure;
}

HRESULT CBasePin::TryMediaTypes(IPin* receivePin, const AM_MEDIA_TYPE* partial, IEnumMediaTypes* types) {
  HRESULT failure = VFW_E_NO_ACCEPTABLE_TYPES;
  for (;;) {
    AM_MEDIA_TYPE* candidate = nullptr;
    ULONG fetched = 0;
    // Any answer but S_OK with one type ends the list, an enumerator error included.
    if (types->Next(1, &candidate, &fetched) != S_OK || fetched != 1 || !candidate) return failure;
    // The copy owns its format block, so the fetched record can be freed at once and no later path
    // has to do it.
    CMediaType offered(*candidate);
    DeleteMediaType(candidate);
    if (partial && !offered.MatchesPartial(*partial)) continue;
    HRESULT hr = AttemptConnection(receivePin, &offered, true);
    if (SUCCEEDED(hr)) return S_OK;
    if (!isTypeRefusal(hr) && failure == VFW_E_NO_ACCEPTABLE_TYPES) failure = hr;
  }
}

HRESULT CBasePin::AttemptConnection(IPin* other, const AM_MEDIA_TYPE* type, bool initiating) {
  HRESULT hr = CheckConnect(other);
  if (FAILED(hr)) {
    // CheckConnect may have set something up before it failed, so BreakConnect is called even
    // though connectedPin is still null.
    BreakConnect();
    return hr;
  }
  hr = CheckMediaType(type);
  if (hr != S_OK) {
    BreakConnect();
    return asTypeRefusal(hr);
  }
  // Set before SetMediaType and CompleteConnect so that overrides can already use GetConnected();
  // the reference is dropped again on the failure path below.
  connectedPin = other;
  connectedPin->AddRef();
  hr = SetMediaType(type);
  if (SUCCEEDED(hr) && initiating) {
    // The other pin completes its end first. It is called with pinLock held, and its side runs
    // with initiating false, so a CBasePin does not call ReceiveConnection back.
    hr = other->ReceiveConnection(this, type);
    if (SUCCEEDED(hr)) {
      hr = CompleteConnect(other);
      // By now the other pin regards itself as connected, so it has to be told when our end fails.
      if (FAILED(hr)) other->Disconnect();
    }
  } else if (SUCCEEDED(hr)) {
    hr = CompleteConnect(other);
  }
  if (SUCCEEDED(hr)) return S_OK;
  // Here BreakConnect runs after connectedPin is cleared, whereas Disconnect calls it with the pin
  // still set; overrides must cope with both.
  connectedPin->Release();
  connectedPin = nullptr;
  connectionType.Clear();
  BreakConnect();
  return hr;
}

HRESULT STDMETHODCALLTYPE CBasePin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) {
  if (!connector || !type) return E_POINTER;
  CAutoLock lock(pinLock);
  if (connectedPin) return VFW_E_ALREADY_CONNECTED;
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  return AttemptConnection(connector, type, false);
}

HRESULT STDMETHODCALLTYPE CBasePin::Disconnect() {
  CAutoLock lock(pinLock);
  // Tested before the connection, so an active filter answers VFW_E_NOT_STOPPED even for an
  // unconnected pin.
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  if (!connectedPin) return S_FALSE;
  // If BreakConnect fails, the connection stays as it was. Only this end is undone; the other pin
  // is not called.
  HRESULT hr = BreakConnect();
  if (FAILED(hr)) return hr;
  connectedPin->Release();
  connectedPin = nullptr;
  connectionType.Clear();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::ConnectedTo(IPin** pin) {
  if (!pin) return E_POINTER;
  CAutoLock lock(pinLock);
  *pin = connectedPin;
  if (!connectedPin) return VFW_E_NOT_CONNECTED;
  connectedPin->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  CAutoLock lock(pinLock);
  // The record is zeroed when unconnected, so the caller can free it without touching a stray
  // format pointer.
  if (!connectedPin) {
    *type = AM_MEDIA_TYPE{};
    return VFW_E_NOT_CONNECTED;
  }
  return CopyMediaType(type, &connectionType);
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  info->pFilter = baseFilter;
  baseFilter->AddRef();
  // Long names are cut to MAX_PIN_NAME - 1 characters to leave room for the terminator, which copy
  // does not write.
  size_t length = pinName.copy(info->achName, MAX_PIN_NAME - 1);
  info->achName[length] = L'\0';
  info->dir = direction;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryDirection(PIN_DIRECTION* pinDirection) {
  if (!pinDirection) return E_POINTER;
  *pinDirection = direction;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryId(LPWSTR* id) {
  if (!id) return E_POINTER;
  // Counts the terminator: a pin named "In" needs (2 + 1) * 2 = 6 bytes. Unlike QueryPinInfo, the
  // name is not cut; the caller frees it with CoTaskMemFree.
  size_t bytes = (pinName.size() + 1) * sizeof(WCHAR);
  *id = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*id) return E_OUTOFMEMORY;
  std::wmemcpy(*id, pinName.c_str(), pinName.size() + 1);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryAccept(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  HRESULT hr = CheckMediaType(type);
  // Failure codes become S_FALSE because a refused type is a normal answer here; success codes
  // pass unchanged.
  return FAILED(hr) ? S_FALSE : hr;
}

HRESULT STDMETHODCALLTYPE CBasePin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  *types = new (std::nothrow) CEnumMediaTypes(this, 0);
  return *types ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE CBasePin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CBasePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  segmentStart = start;
  segmentStop = stop;
  segmentRate = rate;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBasePin::Notify(IBaseFilter* sender, Quality quality) {
  return qualitySink ? qualitySink->Notify(sender, quality) : E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CBasePin::SetSink(IQualityControl* sink) {
  // No reference is taken, so the sink must stay alive until it is replaced; null removes it, and
  // Notify then answers E_NOTIMPL.
  qualitySink = sink;
  return S_OK;
}

}  // namespace dshowbase
