/*
 * Keeps a filter's stopped, paused or running state and passes the changes into and out of stopped
 * on to its connected pins, which it reaches by index through GetPinCount and GetPin. State
 * changes, the clock and the graph link are guarded by stateLock; the pin lookups and NotifyEvent
 * run without it. JoinFilterGraph has to supply a graph with an event sink before NotifyEvent can
 * deliver anything.
 */
#include "dshowbase/base_filter.h"

#include <evcode.h>

#include <new>

#include "dshowbase/base_pin.h"
#include "enum_pins.h"

namespace dshowbase {

CBaseFilter::CBaseFilter(const char* objectName, IUnknown* outer, CCritSec* lock, const CLSID& clsid)
    : CUnknown(objectName, outer), stateLock(lock), classId(clsid) {}

CBaseFilter::~CBaseFilter() {
  // Only the clock is counted; graph and eventSink are weak and must not be released here.
  if (clock) clock->Release();
}

HRESULT STDMETHODCALLTYPE CBaseFilter::NonDelegatingQueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (IsEqualIID(iid, IID_IBaseFilter)) return GetInterface(static_cast<IBaseFilter*>(this), result);
  if (IsEqualIID(iid, IID_IMediaFilter)) return GetInterface(static_cast<IMediaFilter*>(this), result);
  if (IsEqualIID(iid, IID_IPersist)) return GetInterface(static_cast<IPersist*>(this), result);
  if (IsEqualIID(iid, IID_IAMovieSetup)) return GetInterface(static_cast<IAMovieSetup*>(this), result);
  return CUnknown::NonDelegatingQueryInterface(iid, result);
}

HRESULT STDMETHODCALLTYPE CBaseFilter::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = classId;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Stop() {
  CAutoLock lock(stateLock);
  HRESULT result = S_OK;
  if (filterState != State_Stopped) {
    // A pin that fails does not end the loop: the others are still deactivated, the first failure
    // is returned and the filter ends up stopped anyway.
    for (int i = 0; i < GetPinCount(); ++i) {
      CBasePin* pin = GetPin(i);
      if (!pin) break;
      if (!pin->IsConnected()) continue;
      HRESULT hr = pin->Inactive();
      if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
  }
  // Set after the loop, so a pin's Inactive still sees IsStopped() as false.
  filterState = State_Stopped;
  return result;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Pause() {
  CAutoLock lock(stateLock);
  // Coming from running, the pins are already active and only the state changes.
  if (filterState == State_Stopped) {
    for (int i = 0; i < GetPinCount(); ++i) {
      CBasePin* pin = GetPin(i);
      if (!pin) break;
      if (!pin->IsConnected()) continue;
      HRESULT hr = pin->Active();
      if (FAILED(hr)) return hr;
    }
  }
  filterState = State_Paused;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::Run(REFERENCE_TIME start) {
  CAutoLock lock(stateLock);
  // Stored before the pins are activated, so their Active can already read StartTime().
  startTime = start;
  if (filterState == State_Stopped) {
    // Pause takes stateLock again, which works because the critical section is recursive.
    HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  filterState = State_Running;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::GetState(DWORD, FILTER_STATE* current) {
  if (!current) return E_POINTER;
  *current = filterState;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::SetSyncSource(IReferenceClock* newClock) {
  CAutoLock lock(stateLock);
  // AddRef comes before Release so that setting the same clock again cannot drop its last
  // reference in between.
  if (newClock) newClock->AddRef();
  if (clock) clock->Release();
  clock = newClock;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::GetSyncSource(IReferenceClock** current) {
  if (!current) return E_POINTER;
  CAutoLock lock(stateLock);
  *current = clock;
  // Without a clock the caller gets null and still S_OK.
  if (clock) clock->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::EnumPins(IEnumPins** pins) {
  if (!pins) return E_POINTER;
  *pins = new (std::nothrow) CEnumPins(this, 0);
  return *pins ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::FindPin(LPCWSTR id, IPin** pin) {
  if (!id || !pin) return E_POINTER;
  for (int i = 0; i < GetPinCount(); ++i) {
    CBasePin* candidate = GetPin(i);
    if (!candidate) break;
    // The comparison is exact, including case; if two pins share a name, the one with the lower
    // index wins.
    if (candidate->Name() == id) {
      *pin = candidate;
      candidate->AddRef();
      return S_OK;
    }
  }
  *pin = nullptr;
  return VFW_E_NOT_FOUND;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (!info) return E_POINTER;
  CAutoLock lock(stateLock);
  // copy writes no terminator, so one place is kept for it: with MAX_FILTER_NAME at 128, a
  // 200-character name gives length 127 and the zero goes to achName[127].
  size_t length = filterName.copy(info->achName, MAX_FILTER_NAME - 1);
  info->achName[length] = L'\0';
  info->pGraph = graph;
  if (graph) graph->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::JoinFilterGraph(IFilterGraph* newGraph, LPCWSTR name) {
  CAutoLock lock(stateLock);
  graph = newGraph;
  // Cleared first, so leaving the graph (null newGraph) or joining one without a sink leaves no
  // stale pointer behind.
  eventSink = nullptr;
  if (graph) {
    // Held weakly like the graph: a counted reference would keep the graph alive forever.
    IMediaEventSink* sink = nullptr;
    if (SUCCEEDED(graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&sink))) && sink) {
      eventSink = sink;
      sink->Release();
    }
  }
  // A std::wstring must not be assigned from null, hence the empty text.
  filterName = name ? name : L"";
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBaseFilter::QueryVendorInfo(LPWSTR*) { return E_NOTIMPL; }

HRESULT CBaseFilter::NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2) {
  IMediaEventSink* sink = eventSink;
  if (!sink) return E_NOTIMPL;
  if (code == EC_COMPLETE) {
    // The graph counts completions by the filter that reports them.
    param2 = reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this));
  }
  return sink->Notify(code, param1, param2);
}

}  // namespace dshowbase
