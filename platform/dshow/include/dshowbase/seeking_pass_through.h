// SeekingPassThrough: IMediaSeeking of a filter's output pin, answered by the upstream filter
// (the pin connected to the filter's input), as a transform filter lets an application seek
// the graph through it. Its IUnknown is the output pin's.
#pragma once

#include <windows.h>
#include <strmif.h>

namespace dshowbase {

class CBasePin;

class SeekingPassThrough : public IMediaSeeking {
public:
  // owner: the output pin that serves it; input: the filter's input pin, whose connected pin is
  // asked. Both outlive this object.
  SeekingPassThrough(IPin* servingPin, CBasePin* inputPin) : owner(servingPin), input(inputPin) {}
  SeekingPassThrough(const SeekingPassThrough&) = delete;
  SeekingPassThrough& operator=(const SeekingPassThrough&) = delete;
  virtual ~SeekingPassThrough() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override { return owner->QueryInterface(iid, result); }
  ULONG STDMETHODCALLTYPE AddRef() override { return owner->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner->Release(); }

  HRESULT STDMETHODCALLTYPE GetCapabilities(DWORD* capabilities) override;
  HRESULT STDMETHODCALLTYPE CheckCapabilities(DWORD* capabilities) override;
  HRESULT STDMETHODCALLTYPE IsFormatSupported(const GUID* format) override;
  HRESULT STDMETHODCALLTYPE QueryPreferredFormat(GUID* format) override;
  HRESULT STDMETHODCALLTYPE GetTimeFormat(GUID* format) override;
  HRESULT STDMETHODCALLTYPE IsUsingTimeFormat(const GUID* format) override;
  HRESULT STDMETHODCALLTYPE SetTimeFormat(const GUID* format) override;
  HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG* duration) override;
  HRESULT STDMETHODCALLTYPE GetStopPosition(LONGLONG* stop) override;
  HRESULT STDMETHODCALLTYPE GetCurrentPosition(LONGLONG* current) override;
  HRESULT STDMETHODCALLTYPE ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                              const GUID* sourceFormat) override;
  HRESULT STDMETHODCALLTYPE SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                                         DWORD stopFlags) override;
  HRESULT STDMETHODCALLTYPE GetPositions(LONGLONG* current, LONGLONG* stop) override;
  HRESULT STDMETHODCALLTYPE GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  HRESULT STDMETHODCALLTYPE SetRate(double rate) override;
  HRESULT STDMETHODCALLTYPE GetRate(double* rate) override;
  HRESULT STDMETHODCALLTYPE GetPreroll(LONGLONG* preroll) override;

private:
  // Runs call on the upstream pin's IMediaSeeking: VFW_E_NOT_CONNECTED without an upstream
  // pin, E_NOTIMPL when it cannot seek.
  template <typename Call>
  HRESULT upstream(Call&& call);

  IPin* const owner;
  CBasePin* const input;
};

}  // namespace dshowbase
