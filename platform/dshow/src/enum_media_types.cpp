/*
 * Hands out a pin's media types one at a time through COM. Next and Skip both ask the pin's
 * GetMediaType at the shared position and advance only on S_OK, so the list ends wherever the pin
 * first answers otherwise. The object holds a reference on the pin from construction to
 * destruction. The types Next returns are separate task-memory copies that the caller must free.
 */
#include "enum_media_types.h"

#include <new>

#include "dshowbase/base_pin.h"
#include "dshowbase/media_type.h"

namespace dshowbase {

CEnumMediaTypes::CEnumMediaTypes(CBasePin* owner, int start) : pin(owner), position(start) {
  pin->AddRef();
}

CEnumMediaTypes::~CEnumMediaTypes() { pin->Release(); }

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IEnumMediaTypes)) {
    *result = static_cast<IEnumMediaTypes*>(this);
    AddRef();
    return S_OK;
  }
  *result = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CEnumMediaTypes::AddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&referenceCount));
}

ULONG STDMETHODCALLTYPE CEnumMediaTypes::Release() {
  LONG count = InterlockedDecrement(&referenceCount);
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) {
  if (!types || (count != 1 && !fetched)) return E_POINTER;
  ULONG done = 0;
  while (done < count) {
    CMediaType type;
    if (pin->GetMediaType(position, &type) != S_OK) break;
    AM_MEDIA_TYPE* copy = CreateMediaType(&type);
    // Running out of memory fails the whole call: the copies already stored are freed and fetched
    // becomes zero, so the caller owns nothing.
    if (!copy) {
      for (ULONG i = 0; i < done; ++i) DeleteMediaType(types[i]);
      if (fetched) *fetched = 0;
      return E_OUTOFMEMORY;
    }
    types[done++] = copy;
    ++position;
  }
  if (fetched) *fetched = done;
  return done == count ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::Skip(ULONG count) {
  while (count > 0) {
    CMediaType type;
    if (pin->GetMediaType(position, &type) != S_OK) return S_FALSE;
    ++position;
    --count;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CEnumMediaTypes::Reset() {
  position = 0;
  return S_OK;
}

// The clone starts at the same position, takes its own reference on the pin and then moves
// independently.
HRESULT STDMETHODCALLTYPE CEnumMediaTypes::Clone(IEnumMediaTypes** copy) {
  if (!copy) return E_POINTER;
  *copy = new (std::nothrow) CEnumMediaTypes(pin, position);
  return *copy ? S_OK : E_OUTOFMEMORY;
}

}  // namespace dshowbase
