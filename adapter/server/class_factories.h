// The two class objects of a descriptor: PlugFactory makes its DxPlugFilter, PageFactory its
// PanelPage. Both count as live objects.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <cstdint>

#include "dshowbase/unknown.h"

struct PlugDescriptor;

class ClassFactoryBase : public dshowbase::CUnknown, public IClassFactory {
public:
  DECLARE_IUNKNOWN
  // IClassFactory and IUnknown; E_NOINTERFACE with a null result for anything else.
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** result) override;
  // CoLockObjectExternal on this object.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

protected:
  explicit ClassFactoryBase(const PlugDescriptor& entry);
  ~ClassFactoryBase() override;

  const char* objectName;
  const char* displayName;
  const GUID* filterClsid;
  const GUID* pageClsid;
};

class PlugFactory : public ClassFactoryBase {
public:
  explicit PlugFactory(PlugDescriptor& entry);
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** result) override;

private:
  const char* libraryPath;
  PlugDescriptor* descriptor;
};

class PageFactory : public ClassFactoryBase {
public:
  explicit PageFactory(const PlugDescriptor& entry);
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** result) override;

private:
  int32_t editorWidth;
  int32_t editorHeight;
};
