// CBasePin: IPin and IQualityControl. Connection agrees on a media type through the virtuals
// CheckMediaType, SetMediaType, CheckConnect, CompleteConnect and BreakConnect; EnumMediaTypes
// lists GetMediaType(0, 1, ...). AddRef and Release go to the filter, which owns its pins,
// unless a pin overrides NonDelegatingAddRef/NonDelegatingRelease to keep its own count.
#pragma once

#include <windows.h>
#include <strmif.h>
#include <vfwmsgs.h>

#include <string>

#include "dshowbase/critical_section.h"
#include "dshowbase/media_type.h"
#include "dshowbase/unknown.h"

namespace dshowbase {

class CBaseFilter;

class CBasePin : public CUnknown, public IPin, public IQualityControl {
public:
  // lock guards the pin's connection work; the pin's owner keeps it alive.
  CBasePin(const char* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
           LPCWSTR pinName, PIN_DIRECTION direction);
  ~CBasePin() override;

  DECLARE_IUNKNOWN
  // IPin, IQualityControl, then IUnknown.
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** result) override;
  ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override;
  ULONG STDMETHODCALLTYPE NonDelegatingRelease() override;

  // Media-type agreement. S_OK accepts; anything else refuses.
  virtual HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) = 0;
  // Records the connection type.
  virtual HRESULT SetMediaType(const AM_MEDIA_TYPE* type);
  // The pin's preferred types by position: S_OK, VFW_S_NO_MORE_ITEMS past the end.
  virtual HRESULT GetMediaType(int position, CMediaType* type);
  // Before the type: the other pin must face the other way.
  virtual HRESULT CheckConnect(IPin* pin);
  // Both ends agreed; a failure undoes the connection.
  virtual HRESULT CompleteConnect(IPin* pin);
  // Undoes what CheckConnect and CompleteConnect set up.
  virtual HRESULT BreakConnect();
  // Called by the filter on Pause from stopped and on Stop, for connected pins only.
  virtual HRESULT Active();
  virtual HRESULT Inactive();

  // IPin. Connect tries the given type when it is complete; otherwise the receiving pin's
  // types, then ours, that match it.
  HRESULT STDMETHODCALLTYPE Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE Disconnect() override;
  HRESULT STDMETHODCALLTYPE ConnectedTo(IPin** pin) override;
  HRESULT STDMETHODCALLTYPE ConnectionMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE QueryPinInfo(PIN_INFO* info) override;
  HRESULT STDMETHODCALLTYPE QueryDirection(PIN_DIRECTION* direction) override;
  // The pin name.
  HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* id) override;
  // S_OK when CheckMediaType accepts, else S_FALSE.
  HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) override;
  HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin** pins, ULONG* count) override;
  // Records the segment.
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  // IQualityControl: a sink set by SetSink receives the notifications.
  HRESULT STDMETHODCALLTYPE Notify(IBaseFilter* sender, Quality quality) override;
  HRESULT STDMETHODCALLTYPE SetSink(IQualityControl* sink) override;

  bool IsConnected() const { return connectedPin != nullptr; }
  // Weak pointer to the connected pin, null when unconnected.
  IPin* GetConnected() const { return connectedPin; }
  const CMediaType& CurrentMediaType() const { return connectionType; }
  const std::wstring& Name() const { return pinName; }
  PIN_DIRECTION Direction() const { return direction; }
  bool IsStopped() const;
  REFERENCE_TIME CurrentStartTime() const { return segmentStart; }
  REFERENCE_TIME CurrentStopTime() const { return segmentStop; }
  double CurrentRate() const { return segmentRate; }

protected:
  CBaseFilter* const baseFilter;
  CCritSec* const pinLock;
  IPin* connectedPin = nullptr;  // AddRef'd while connected
  CMediaType connectionType;
  REFERENCE_TIME segmentStart = 0;
  REFERENCE_TIME segmentStop = MAXLONGLONG;
  double segmentRate = 1.0;

private:
  HRESULT AgreeMediaType(IPin* receivePin, const AM_MEDIA_TYPE* type);
  HRESULT TryMediaTypes(IPin* receivePin, const AM_MEDIA_TYPE* partial, IEnumMediaTypes* types);
  // Both ends of a connection: the initiating pin also asks the other to receive it.
  HRESULT AttemptConnection(IPin* other, const AM_MEDIA_TYPE* type, bool initiating);

  const std::wstring pinName;
  const PIN_DIRECTION direction;
  IQualityControl* qualitySink = nullptr;  // not AddRef'd, by the interface's rule
};

}  // namespace dshowbase
