// CBaseInputPin: an input pin with IMemInputPin. It keeps the allocator the upstream pin
// chose, its flushing and end-of-stream state and the properties of the sample received last.
#pragma once

#include <windows.h>
#include <strmif.h>
#include <vfwmsgs.h>

#include "dshowbase/base_pin.h"

namespace dshowbase {

class CBaseInputPin : public CBasePin, public IMemInputPin {
public:
  CBaseInputPin(const char* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                LPCWSTR pinName);
  ~CBaseInputPin() override;

  DECLARE_IUNKNOWN
  // IMemInputPin, then the pin's interfaces.
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** result) override;

  // Releases the allocator.
  HRESULT BreakConnect() override;
  // Decommits the allocator and leaves the flushing and end-of-stream states.
  HRESULT Inactive() override;

  // IMemInputPin. GetAllocator makes a system memory allocator on first use.
  HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator** result) override;
  HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* chosen, BOOL readOnly) override;
  HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;
  // Checks the state (VFW_E_WRONG_STATE when stopped, S_FALSE while flushing) and records the
  // sample's properties; a changed media type must pass CheckMediaType. Derived pins call it
  // first and process the sample when it returns S_OK.
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  // Receive for each sample while it answers S_OK.
  HRESULT STDMETHODCALLTYPE ReceiveMultiple(IMediaSample** samples, long count, long* processed) override;
  HRESULT STDMETHODCALLTYPE ReceiveCanBlock() override;

  // IPin streaming calls: the pin's own bookkeeping; derived pins forward them downstream.
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;

  // S_OK while streaming is allowed: connected, not stopped, not flushing.
  HRESULT CheckStreaming();
  bool IsFlushing() const { return inFlush; }
  bool IsAtEndOfStream() const { return endOfStreamSeen; }
  bool IsReadOnly() const { return allocatorReadOnly; }
  // Weak pointer to the allocator in use, null before one is made or notified.
  IMemAllocator* Allocator() const { return pinAllocator; }
  // The sample Receive took last; pMediaType is always null here.
  const AM_SAMPLE2_PROPERTIES& SampleProps() const { return sampleProps; }

protected:
  IMemAllocator* pinAllocator = nullptr;
  bool allocatorReadOnly = false;
  volatile bool inFlush = false;
  bool endOfStreamSeen = false;
  AM_SAMPLE2_PROPERTIES sampleProps{};
};

}  // namespace dshowbase
