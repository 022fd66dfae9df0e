// IAMovieSetup of CBaseFilter: the setup record written into the filter mapper.
#include <windows.h>
#include <strmif.h>
#include <uuids.h>

#include "dshowbase/base_filter.h"

namespace dshowbase {
namespace {

// The mapper's answer when the filter has no entry to remove.
constexpr HRESULT kNoEntry = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

HRESULT registerPins(IFilterMapper* mapper, const AMOVIESETUP_FILTER& setup) {
  const CLSID& filter = *setup.clsID;
  for (UINT p = 0; p < setup.nPins; ++p) {
    const AMOVIESETUP_PIN& pin = setup.lpPin[p];
    HRESULT hr = mapper->RegisterPin(filter, pin.strName, pin.bRendered, pin.bOutput, pin.bZero, pin.bMany,
                                     pin.clsConnectsToFilter ? *pin.clsConnectsToFilter : CLSID_NULL,
                                     pin.strConnectsToPin ? pin.strConnectsToPin : L"");
    if (FAILED(hr)) return hr;
    for (UINT t = 0; t < pin.nMediaTypes; ++t) {
      const AMOVIESETUP_MEDIATYPE& type = pin.lpMediaType[t];
      hr = mapper->RegisterPinType(filter, pin.strName, type.clsMajorType ? *type.clsMajorType : GUID_NULL,
                                   type.clsMinorType ? *type.clsMinorType : GUID_NULL);
      if (FAILED(hr)) return hr;
    }
  }
  return S_OK;
}

// Checked whole before the mapper is touched, so a bad record leaves no half-written entry.
bool completeRecord(const AMOVIESETUP_FILTER& setup) {
  if (!setup.clsID || !setup.strName || (setup.nPins > 0 && !setup.lpPin)) return false;
  for (UINT p = 0; p < setup.nPins; ++p) {
    const AMOVIESETUP_PIN& pin = setup.lpPin[p];
    if (!pin.strName || (pin.nMediaTypes > 0 && !pin.lpMediaType)) return false;
  }
  return true;
}

// Removes the filter's entry, then (when writing) writes the record afresh.
HRESULT applySetup(const AMOVIESETUP_FILTER* setup, bool write) {
  if (!setup) return S_FALSE;
  if (!setup->clsID || (write && !completeRecord(*setup))) return E_POINTER;
  IFilterMapper* mapper = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FilterMapper, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper,
                                reinterpret_cast<void**>(&mapper));
  if (FAILED(hr)) return hr;
  hr = mapper->UnregisterFilter(*setup->clsID);
  if (write) {
    hr = mapper->RegisterFilter(*setup->clsID, setup->strName, setup->dwMerit);
    if (SUCCEEDED(hr)) hr = registerPins(mapper, *setup);
  }
  mapper->Release();
  return hr == kNoEntry ? S_OK : hr;
}

}  // namespace

HRESULT STDMETHODCALLTYPE CBaseFilter::Register() { return applySetup(GetSetupData(), true); }

HRESULT STDMETHODCALLTYPE CBaseFilter::Unregister() { return applySetup(GetSetupData(), false); }

}  // namespace dshowbase
