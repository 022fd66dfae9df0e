// The filter's one audio input pin. It takes the upstream filter's samples and streaming calls
// and hands them to the filter's output pins.
#pragma once

#include <windows.h>
#include <mmreg.h>

#include "dshowbase/input_pin.h"

class DxPlugFilter;

class InputPin : public dshowbase::CBaseInputPin {
public:
  InputPin(DxPlugFilter* filter, HRESULT* result);

  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT SetMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT CompleteConnect(IPin* pin) override;

  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  // The format of the connection (or of the last type a sample switched the stream to).
  const WAVEFORMATEX& format() const { return connectionFormat; }
  // A type a sample carried, tested already: it becomes the connection's.
  void takeStreamType(const AM_MEDIA_TYPE& type);

private:
  // Handed to the base as the pin lock (connection work) before it is constructed; the base
  // only keeps the pointer.
  dshowbase::CCritSec lock;
  // Serialises Receive and the other streaming calls. Apart from the pin lock, so that the
  // graph's connection queries are answered while a delivery waits in a paused renderer.
  dshowbase::CCritSec receiveLock;
  DxPlugFilter* const owner;
  // Media-type checks can come back through a reconnection while one is running.
  bool checking = false;
  WAVEFORMATEX connectionFormat = {};
};
