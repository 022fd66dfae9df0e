// CUnknown: the reference-counted base of every COM object of the adapter, with aggregation.
// An object's interfaces forward IUnknown to its owner: the aggregating outer object when there
// is one, else the object's own non-delegating IUnknown.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <string>

namespace dshowbase {

struct INonDelegatingUnknown {
  virtual HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** result) = 0;
  virtual ULONG STDMETHODCALLTYPE NonDelegatingAddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE NonDelegatingRelease() = 0;
};

class CUnknown : public INonDelegatingUnknown {
public:
  CUnknown(const char* objectName, IUnknown* outer);
  virtual ~CUnknown();
  CUnknown(const CUnknown&) = delete;
  CUnknown& operator=(const CUnknown&) = delete;

  // Serves IUnknown (the non-delegating one); derived classes serve theirs first.
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** result) override;
  ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override;
  // Deletes the object when the count returns to 0.
  ULONG STDMETHODCALLTYPE NonDelegatingRelease() override;

  IUnknown* GetOwner() const { return owner; }
  const char* objectName() const { return debugName.c_str(); }

protected:
  volatile LONG referenceCount = 0;

private:
  const std::string debugName;  // a copy: pins may be named from texts that do not outlive them
  IUnknown* owner;
};

// Hands out an interface pointer: stores it and AddRefs it. E_POINTER for a null result.
HRESULT GetInterface(IUnknown* object, void** result);

}  // namespace dshowbase

// Puts the three IUnknown methods into a class that derives from CUnknown and from COM
// interfaces, forwarding to the owner.
#define DECLARE_IUNKNOWN                                                                            \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override {                    \
    return GetOwner()->QueryInterface(iid, result);                                                 \
  }                                                                                                 \
  ULONG STDMETHODCALLTYPE AddRef() override { return GetOwner()->AddRef(); }                        \
  ULONG STDMETHODCALLTYPE Release() override { return GetOwner()->Release(); }
