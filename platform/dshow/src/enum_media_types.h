// The media-type enumerator of CBasePin: walks GetMediaType(0, 1, ...) and holds the pin.
#pragma once

#include <windows.h>
#include <strmif.h>

namespace dshowbase {

class CBasePin;

class CEnumMediaTypes final : public IEnumMediaTypes {
public:
  CEnumMediaTypes(CBasePin* pin, int position);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumMediaTypes** copy) override;

private:
  // Private, so the object ends only through Release; a local instance or an outside delete does
  // not compile.
  ~CEnumMediaTypes();

  // Starts at one: whoever creates the object already owns that reference.
  volatile LONG referenceCount = 1;
  CBasePin* const pin;
  // Index of the next type to request; Reset puts it back to zero.
  int position;
};

}  // namespace dshowbase
