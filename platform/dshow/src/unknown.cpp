#include "dshowbase/unknown.h"

namespace dshowbase {

CUnknown::CUnknown(const char* objectName, IUnknown* outer)
    : debugName(objectName ? objectName : ""),
      // Without an outer object the owner is our own non-delegating IUnknown, which has the
      // IUnknown layout (three methods in the same order).
      owner(outer ? outer : reinterpret_cast<IUnknown*>(static_cast<INonDelegatingUnknown*>(this))) {}

CUnknown::~CUnknown() = default;

HRESULT STDMETHODCALLTYPE CUnknown::NonDelegatingQueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown)) {
    return GetInterface(reinterpret_cast<IUnknown*>(static_cast<INonDelegatingUnknown*>(this)), result);
  }
  *result = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CUnknown::NonDelegatingAddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&referenceCount));
}

ULONG STDMETHODCALLTYPE CUnknown::NonDelegatingRelease() {
  LONG count = InterlockedDecrement(&referenceCount);
  if (count == 0) {
    // A destructor that hands out and releases interfaces must not delete the object twice.
    referenceCount = 1;
    delete this;
    return 0;
  }
  return static_cast<ULONG>(count);
}

HRESULT GetInterface(IUnknown* object, void** result) {
  if (!result) return E_POINTER;
  *result = object;
  object->AddRef();
  return S_OK;
}

}  // namespace dshowbase
