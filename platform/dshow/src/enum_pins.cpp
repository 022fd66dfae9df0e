/*
 * Hands out a filter's pins by index through COM and keeps a reference on the filter while it
 * lives. Next and Skip read the pin count afresh rather than storing it, so the end of a walk
 * follows the filter's current count.
 */
#include "enum_pins.h"

#include <new>

#include "dshowbase/base_filter.h"
#include "dshowbase/base_pin.h"

namespace dshowbase {

CEnumPins::CEnumPins(CBaseFilter* owner, int start) : filter(owner), position(start) {
  filter->AddRef();
}

CEnumPins::~CEnumPins() { filter->Release(); }

HRESULT STDMETHODCALLTYPE CEnumPins::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IEnumPins)) {
    *result = static_cast<IEnumPins*>(this);
    AddRef();
    return S_OK;
  }
  *result = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CEnumPins::AddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&referenceCount));
}

ULONG STDMETHODCALLTYPE CEnumPins::Release() {
  LONG count = InterlockedDecrement(&referenceCount);
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

HRESULT STDMETHODCALLTYPE CEnumPins::Next(ULONG count, IPin** pins, ULONG* fetched) {
  if (!pins || (count != 1 && !fetched)) return E_POINTER;
  ULONG done = 0;
  while (done < count && position < filter->GetPinCount()) {
    CBasePin* pin = filter->GetPin(position);
    if (!pin) break;
    pins[done] = pin;
    // The caller gets its own reference on each pin and must release it.
    pin->AddRef();
    ++done;
    ++position;
  }
  if (fetched) *fetched = done;
  return done == count ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CEnumPins::Skip(ULONG count) {
  // With three pins and position 1, two are left: Skip(2) moves to 3 and returns S_OK, while
  // Skip(5) also stops at 3 but returns S_FALSE. The negative test must come first, because a
  // negative number cast to ULONG would look huge.
  int left = filter->GetPinCount() - position;
  if (left < 0 || count > static_cast<ULONG>(left)) {
    position = filter->GetPinCount();
    return S_FALSE;
  }
  position += static_cast<int>(count);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CEnumPins::Reset() {
  position = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CEnumPins::Clone(IEnumPins** copy) {
  if (!copy) return E_POINTER;
  *copy = new (std::nothrow) CEnumPins(filter, position);
  return *copy ? S_OK : E_OUTOFMEMORY;
}

}  // namespace dshowbase
