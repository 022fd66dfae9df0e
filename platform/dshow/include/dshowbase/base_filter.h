// CBaseFilter: IBaseFilter (with IMediaFilter and IPersist) and IAMovieSetup for a filter
// that supplies its pins (count and by index) and, for registration, its setup record.
#pragma once

#include <windows.h>
#include <strmif.h>
#include <vfwmsgs.h>

#include <string>

#include "dshowbase/critical_section.h"
#include "dshowbase/setup_records.h"
#include "dshowbase/unknown.h"

namespace dshowbase {

class CBasePin;

class CBaseFilter : public CUnknown, public IBaseFilter, public IAMovieSetup {
public:
  // lock guards the filter state; the filter owns it and it outlives this base.
  CBaseFilter(const char* objectName, IUnknown* outer, CCritSec* lock, const CLSID& clsid);
  ~CBaseFilter() override;

  DECLARE_IUNKNOWN
  // IBaseFilter, IMediaFilter, IPersist, IAMovieSetup, then IUnknown.
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** result) override;

  // The filter's pins: GetPin answers null outside 0..GetPinCount()-1.
  virtual int GetPinCount() = 0;
  virtual CBasePin* GetPin(int index) = 0;
  // The record Register writes into the filter mapper; null: nothing to register.
  virtual AMOVIESETUP_FILTER* GetSetupData() { return nullptr; }

  // IPersist
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;

  // IMediaFilter. Pause from stopped activates every connected pin, Stop deactivates them.
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE Pause() override;
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;
  HRESULT STDMETHODCALLTYPE GetState(DWORD milliseconds, FILTER_STATE* state) override;
  HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* clock) override;
  HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) override;

  // IBaseFilter
  HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** pins) override;
  // Matches the pin names (which are also the pin ids).
  HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) override;
  // The graph is handed out AddRef'd; the filter itself holds no reference on it.
  HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) override;
  HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* info) override;

  // IAMovieSetup, through the filter mapper (CLSID_FilterMapper): Register removes the entry and
  // writes the setup record afresh, Unregister only removes it; a missing entry is no error.
  // S_FALSE without setup data, E_POINTER for a record with a name or pin list missing.
  HRESULT STDMETHODCALLTYPE Register() override;
  HRESULT STDMETHODCALLTYPE Unregister() override;

  bool IsStopped() const { return filterState == State_Stopped; }
  bool IsActive() const { return filterState != State_Stopped; }
  FILTER_STATE State() const { return filterState; }
  // Weak pointers, valid while the filter is in a graph.
  IFilterGraph* GetFilterGraph() const { return graph; }
  IReferenceClock* GetClock() const { return clock; }
  REFERENCE_TIME StartTime() const { return startTime; }
  // Sends an event to the graph's event sink; E_NOTIMPL outside a graph.
  HRESULT NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2);

protected:
  CCritSec* const stateLock;
  FILTER_STATE filterState = State_Stopped;
  REFERENCE_TIME startTime = 0;

private:
  const CLSID classId;
  IReferenceClock* clock = nullptr;
  IFilterGraph* graph = nullptr;        // the graph holds the filter, not the other way round
  IMediaEventSink* eventSink = nullptr;  // weak, like graph
  std::wstring filterName;
};

}  // namespace dshowbase
