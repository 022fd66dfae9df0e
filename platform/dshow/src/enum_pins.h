// The pin enumerator of CBaseFilter: walks GetPin(0, 1, ...) and holds the filter meanwhile.
#pragma once

#include <windows.h>
#include <strmif.h>

namespace dshowbase {

class CBaseFilter;

class CEnumPins final : public IEnumPins {
public:
  CEnumPins(CBaseFilter* filter, int position);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE Next(ULONG count, IPin** pins, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumPins** copy) override;

private:
  // Private, so the object ends only through Release, which deletes it when the count reaches
  // zero.
  ~CEnumPins();

  // Starts at one: whoever creates the object already owns that reference.
  volatile LONG referenceCount = 1;
  CBaseFilter* const filter;
  // Index of the next pin; it can exceed the pin count if that shrinks.
  int position;
};

}  // namespace dshowbase
