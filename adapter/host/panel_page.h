// PanelPage: the property page a DirectX host shows for the filter: a 16-pixel program bar
// (the current program's name, an edit menu and the program list) over the plug-in's editor.
// It links itself to its filter through IPanelLink.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <cstdint>
#include <cstdio>

#include "dshowbase/unknown.h"

class VstHost;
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

  // The program bar's commands.
  virtual void renameProgram(HWND owner);
  virtual void loadPreset();
  virtual void savePreset();
  virtual void loadBank();
  virtual void saveBank();

  IPanelLink* linkedFilter() const { return filter; }
  HWND programBar() const { return barWindow; }
  // Draws the program bar again (after a program change); the filter calls it for its VstHost.
  void repaintBar(bool erase = true);

  // The program bar's window procedure (class "PanelWndClass").
  static LRESULT CALLBACK barProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
  VstHost* host() const;
  void paintBar();
  void clickBar(int x);
  void editMenu();
  void programMenu();
  // One of the four file commands: dialog kind, title, extension and the host's operation.
  void fileCommand(bool save, const char* dialogTitle, const char* extension, bool (VstHost::*operation)(FILE*));

  HWND barWindow = nullptr;
  const char* title;
  IPanelLink* filter = nullptr;
  IPanelLink* link = nullptr;
  IPropertyPageSite* site = nullptr;
  bool dirty = true;
  int32_t width;
  int32_t height;
};
