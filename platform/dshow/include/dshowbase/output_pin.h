// CBaseOutputPin: an output pin that delivers media samples to the connected pin's
// IMemInputPin from an allocator it agrees on when the connection completes.
#pragma once

#include <windows.h>
#include <strmif.h>
#include <vfwmsgs.h>

#include "dshowbase/base_pin.h"

namespace dshowbase {

class CBaseOutputPin : public CBasePin {
public:
  CBaseOutputPin(const char* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                 LPCWSTR pinName);
  ~CBaseOutputPin() override;

  // Sets the buffer count, size and alignment on the allocator (request holds what the
  // downstream pin asked for).
  virtual HRESULT DecideBufferSize(IMemAllocator* allocatorToSize, ALLOCATOR_PROPERTIES* request) = 0;
  // The downstream pin's allocator first, then our own; DecideBufferSize and NotifyAllocator on
  // each. *chosen receives a reference.
  virtual HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** chosen);
  // A system memory allocator.
  virtual HRESULT InitAllocator(IMemAllocator** made);

  // The other end must be an input pin with IMemInputPin.
  HRESULT CheckConnect(IPin* pin) override;
  HRESULT CompleteConnect(IPin* pin) override;
  HRESULT BreakConnect() override;
  // Commit and decommit the allocator.
  HRESULT Active() override;
  HRESULT Inactive() override;

  // A free sample of the allocator (it may wait for one); the caller releases it.
  HRESULT GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                            DWORD flags);
  // The connected pin's Receive.
  HRESULT Deliver(IMediaSample* sample);
  HRESULT DeliverEndOfStream();
  HRESULT DeliverBeginFlush();
  HRESULT DeliverEndFlush();
  HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

  // An output pin is not sent these: E_UNEXPECTED.
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;

  // Weak pointers, valid while connected.
  IMemAllocator* Allocator() const { return pinAllocator; }
  IMemInputPin* ConnectedInput() const { return connectedInputPin; }

protected:
  IMemAllocator* pinAllocator = nullptr;
  IMemInputPin* connectedInputPin = nullptr;
};

}  // namespace dshowbase
