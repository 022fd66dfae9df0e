#include "dshowbase/seeking_pass_through.h"

#include "dshowbase/base_pin.h"

namespace dshowbase {

template <typename Call>
HRESULT SeekingPassThrough::upstream(Call&& call) {
  IPin* connected = input ? input->GetConnected() : nullptr;
  if (!connected) return VFW_E_NOT_CONNECTED;
  IMediaSeeking* seeking = nullptr;
  if (FAILED(connected->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking))) || !seeking) {
    return E_NOTIMPL;
  }
  const HRESULT hr = call(seeking);
  seeking->Release();
  return hr;
}

HRESULT STDMETHODCALLTYPE SeekingPassThrough::GetCapabilities(DWORD* capabilities) {
  return upstream([&](IMediaSeeking* s) { return s->GetCapabilities(capabilities); });
}
HRESULT STDMETHODCALLTYPE SeekingPassThrough::CheckCapabilities(DWORD* capabilities) {
  return upstream([&](IMediaSeeking* s) { return s->CheckCapabilities(capabilities); });
}
HRESULT STDMETHODCALLTYPE SeekingPassThrough::IsFormatSupported(const GUID* format) {
  return upstream([&](IMediaSeeking* s) { return s->IsFormatSupported(format); });
}
HRESULT STDMETHODCALLTYPE SeekingPassThrough::QueryPreferredFormat(GUID* format) {
  return upstream([&](IMediaSeeking* s) { return s->QueryPreferredFormat(format); });
}
HRESULT STDMETHODCALLTYPE SeekingPassThrough::GetTimeFormat(GUID* format) {
  return upstream([&](IMediaSeeking* s) { return s->GetTimeFormat(format); });
}
HRESULT STDMETHODCALLTYPE SeekingPassThrough::IsUsingTimeFormat(const GUID* format) {
  return upstream([&](IMediaSeeking* s) { return s->IsUsingTimeFormat(format); });
}
HRESULT STDMETHODCALLTYPE SeekingPassThrough::SetTimeFormat(const GUID* format) {
  return upstream([&](IMediaSeeking* s) { return s->SetTimeFormat(format); });
}
HRESULT STDMETHODCALLTYPE SeekingPassThrough::GetDuration(LONGLONG* duration) {
  return upstream([&](IMediaSeeking* s) { return s->GetDuration(duration); });
}
HRESULT STDMETHODCALLTYPE SeekingPassThrough::GetStopPosition(LONGLONG* stop) {
  return upstream([&](IMediaSeeking* s) { return s->GetStopPosition(stop); });
}
HRESULT STDMETHODCALLTYPE SeekingPassThrough::GetCurrentPosition(LONGLONG* current) {
  return upstream([&](IMediaSeeking* s) { return s->GetCurrentPosition(current); });
}
HRESULT STDMETHODCALLTYPE SeekingPassThrough::ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat,
                                                                LONGLONG source, const GUID* sourceFormat) {
  return upstream([&](IMediaSeeking* s) { return s->ConvertTimeFormat(target, targetFormat, source, sourceFormat); });
}
HRESULT STDMETHODCALLTYPE SeekingPassThrough::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                                                           DWORD stopFlags) {
  return upstream([&](IMediaSeeking* s) { return s->SetPositions(current, currentFlags, stop, stopFlags); });
}
HRESULT STDMETHODCALLTYPE SeekingPassThrough::GetPositions(LONGLONG* current, LONGLONG* stop) {
  return upstream([&](IMediaSeeking* s) { return s->GetPositions(current, stop); });
}
HRESULT STDMETHODCALLTYPE SeekingPassThrough::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
  return upstream([&](IMediaSeeking* s) { return s->GetAvailable(earliest, latest); });
}
HRESULT STDMETHODCALLTYPE SeekingPassThrough::SetRate(double rate) {
  return upstream([&](IMediaSeeking* s) { return s->SetRate(rate); });
}
HRESULT STDMETHODCALLTYPE SeekingPassThrough::GetRate(double* rate) {
  return upstream([&](IMediaSeeking* s) { return s->GetRate(rate); });
}
HRESULT STDMETHODCALLTYPE SeekingPassThrough::GetPreroll(LONGLONG* preroll) {
  return upstream([&](IMediaSeeking* s) { return s->GetPreroll(preroll); });
}

}  // namespace dshowbase
