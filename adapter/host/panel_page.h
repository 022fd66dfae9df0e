// PanelPage: the property page a DirectX host shows for the filter. It links itself to its
// filter through IPanelLink. This is the page's first form: it answers its size and links,
// and draws nothing yet.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <cstdint>

#include "dshowbase/unknown.h"

class DxPlugFilter;
struct IPanelLink;

class PanelPage : public dshowbase::CUnknown, public IPropertyPage {
public:
  PanelPage(const char* objectName, IUnknown* outer, HRESULT* result, const GUID& pageClsid, int32_t width,
            int32_t height);

  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** result) override;

  HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* pageSite) override;
  HRESULT STDMETHODCALLTYPE Activate(HWND parent, LPCRECT rectangle, BOOL modal) override;
  HRESULT STDMETHODCALLTYPE Deactivate() override;
  HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) override;
  HRESULT STDMETHODCALLTYPE SetObjects(ULONG count, IUnknown** objects) override;
  HRESULT STDMETHODCALLTYPE Show(UINT command) override;
  HRESULT STDMETHODCALLTYPE Move(LPCRECT rectangle) override;
  HRESULT STDMETHODCALLTYPE IsPageDirty() override;
  HRESULT STDMETHODCALLTYPE Apply() override;
  HRESULT STDMETHODCALLTYPE Help(LPCOLESTR directory) override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* message) override;

  ~PanelPage() override;

  DxPlugFilter* linkedFilter() const { return filter; }

private:
  HWND barWindow = nullptr;
  const char* title;
  DxPlugFilter* filter = nullptr;
  IPanelLink* link = nullptr;
  IPropertyPageSite* site = nullptr;
  bool dirty = true;
  int32_t width;
  int32_t height;
};
