// The filter's media-parameter interfaces. They are served so hosts find them; the automation
// they carry is not wired to the plug-in yet.
#include "filter/dx_plug_filter.h"

HRESULT STDMETHODCALLTYPE DxPlugFilter::AddEnvelope(DWORD, DWORD, MP_ENVELOPE_SEGMENT*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE DxPlugFilter::FlushEnvelope(DWORD, REFERENCE_TIME, REFERENCE_TIME) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE DxPlugFilter::GetParam(DWORD, MP_DATA*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE DxPlugFilter::SetParam(DWORD, MP_DATA) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE DxPlugFilter::SetTimeFormat(GUID, MP_TIMEDATA) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE DxPlugFilter::GetParamCount(DWORD*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE DxPlugFilter::GetParamInfo(DWORD, MP_PARAMINFO*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE DxPlugFilter::GetParamText(DWORD, WCHAR**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE DxPlugFilter::GetNumTimeFormats(DWORD*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE DxPlugFilter::GetSupportedTimeFormat(DWORD, GUID*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE DxPlugFilter::GetCurrentTimeFormat(GUID*, MP_TIMEDATA*) { return E_NOTIMPL; }
