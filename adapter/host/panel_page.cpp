/*
 * Implements the COM side of the property page: a host activates it in a parent window, moves it,
 * asks its size and closes it again. SetObjects must run first, because it obtains the counted
 * link and the uncounted filter pointer through which host() reaches the plug-in; without them the
 * bar still appears, but no editor does. Activate and Move keep the bar on top and the editor
 * kBarHeight pixels below it. Deactivate closes both windows but leaves the link, which ends with
 * SetObjects(0), a new link or the destructor.
 */
#include "host/panel_page.h"

#include <htmlhelp.h>

#include <cstring>

#include "host/panel_link.h"
#include "host/page_geometry.h"
#include "host/plug_window.h"
#include "host/program_name_buffer.h"
#include "host/vst_host.h"
#include "server/adapter_globals.h"

namespace {

using page::kBarHeight;
using page::kMinimumWidth;

// A string of task memory for the host, which frees it; null when memory ran out.
LPOLESTR taskString(const char* text, size_t bytes) {
  // The block is zeroed and its last character forced to zero after the conversion, so the string
  // is terminated even when text does not fit: 512 bytes give 256 wide characters, at most 255 of
  // them text.
  auto* block = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
  if (!block) return nullptr;
  std::memset(block, 0, bytes);
  MultiByteToWideChar(CP_ACP, 0, text, -1, block, static_cast<int>(bytes / sizeof(WCHAR)));
  block[bytes / sizeof(WCHAR) - 1] = L'\0';
  return block;
}

}  // namespace

// The title keeps objectName's pointer, not a copy, so that string must outlive the page. Widths
// below kMinimumWidth are raised to it; the height is taken as given.
PanelPage::PanelPage(const char* objectName, IUnknown* outer, HRESULT*, const GUID&, int32_t pageWidth,
                     int32_t pageHeight)
    : CUnknown(objectName, outer),
      title(objectName),
      width(pageWidth < kMinimumWidth ? kMinimumWidth : pageWidth),
      height(pageHeight) {
  std::memset(programNameBuffer, 0, sizeof programNameBuffer);
  adapter::objectCreated();
}

VstHost* PanelPage::host() const {
  VstHost* vstHost = nullptr;
  if (filter) filter->GetVstHost(&vstHost);
  return vstHost;
}

void PanelPage::repaintBar(bool erase) {
  if (barWindow) InvalidateRect(barWindow, nullptr, erase ? TRUE : FALSE);
}

PanelPage::~PanelPage() {
  // The filter is told to forget the page before the reference is released, since that release may
  // be the last one.
  if (link) {
    link->LinkPage(nullptr, &filter);
    link->Release();
  }
  if (site) site->Release();
  if (barWindow) DestroyWindow(barWindow);
  adapter::objectDestroyed();
}

HRESULT STDMETHODCALLTYPE PanelPage::NonDelegatingQueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (IsEqualIID(iid, IID_IPropertyPage)) return dshowbase::GetInterface(static_cast<IPropertyPage*>(this), result);
  return CUnknown::NonDelegatingQueryInterface(iid, result);
}

HRESULT STDMETHODCALLTYPE PanelPage::SetPageSite(IPropertyPageSite* pageSite) {
  if (site) site->Release();
  site = pageSite;
  if (site) site->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE PanelPage::Activate(HWND parent, LPCRECT rectangle, BOOL) {
  const int left = rectangle ? rectangle->left : 0;
  const int top = rectangle ? rectangle->top : 0;
  // A null host, from a page without a linked filter or a filter without a plug-in, skips the
  // editor; the bar is still made.
  if (VstHost* vstHost = host()) {
    vstHost->openEditor(parent);
    if (HWND editor = vstHost->plugWindowHandle())
      SetWindowPos(editor, nullptr, left, top + kBarHeight, width, height, SWP_NOZORDER);
  }
  if (barWindow) DestroyWindow(barWindow);
  barWindow = CreateWindowExA(0, "PanelWndClass", "panel", WS_CHILD | WS_VISIBLE | WS_GROUP, left, top, width,
                              kBarHeight, parent, nullptr, adapter::module, nullptr);
  // Messages sent while the window is being created arrive before this pointer is stored, so
  // barProcedure has to accept a null one.
  if (barWindow) SetWindowLongPtrA(barWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE PanelPage::Deactivate() {
  if (VstHost* vstHost = host()) vstHost->closeEditor();
  if (barWindow) DestroyWindow(barWindow);
  barWindow = nullptr;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE PanelPage::GetPageInfo(PROPPAGEINFO* info) {
  if (!info) return E_POINTER;
  LPOLESTR pageTitle = taskString(title, 512);
  LPOLESTR docString = taskString("", 8);
  LPOLESTR helpFile = taskString("", 8);
  // The caller gets either all three strings or none; CoTaskMemFree ignores the null ones.
  if (!pageTitle || !docString || !helpFile) {
    CoTaskMemFree(pageTitle);
    CoTaskMemFree(docString);
    CoTaskMemFree(helpFile);
    return E_OUTOFMEMORY;
  }
  info->pszTitle = pageTitle;
  info->size.cx = width;
  info->size.cy = height + kBarHeight;
  info->pszDocString = docString;
  info->pszHelpFile = helpFile;
  info->dwHelpContext = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE PanelPage::SetObjects(ULONG count, IUnknown** objects) {
  if (count == 0) {
    if (link) {
      link->LinkPage(nullptr, &filter);
      link->Release();
    }
    link = nullptr;
    filter = nullptr;
    return S_OK;
  }
  if (!objects || !objects[0]) return E_POINTER;
  IPanelLink* newLink = nullptr;
  // A successful query adds the reference that the page keeps as its link. The old link is dropped
  // only afterwards, so a failed call leaves the page linked as it was.
  if (FAILED(objects[0]->QueryInterface(IID_IPanelLink, reinterpret_cast<void**>(&newLink))) || !newLink) {
    return E_NOINTERFACE;
  }
  if (link) {
    link->LinkPage(nullptr, &filter);
    link->Release();
  }
  link = newLink;
  link->LinkPage(this, &filter);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE PanelPage::Show(UINT) { return S_OK; }

HRESULT STDMETHODCALLTYPE PanelPage::Move(LPCRECT rectangle) {
  if (barWindow && rectangle) {
    SetWindowPos(barWindow, nullptr, rectangle->left, rectangle->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  VstHost* vstHost = host();
  HWND editor = vstHost ? vstHost->plugWindowHandle() : nullptr;
  if (editor && rectangle) {
    SetWindowPos(editor, nullptr, rectangle->left, rectangle->top + kBarHeight, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE PanelPage::IsPageDirty() { return dirty ? S_OK : S_FALSE; }

HRESULT STDMETHODCALLTYPE PanelPage::Apply() {
  dirty = false;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE PanelPage::Help(LPCOLESTR) {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(adapter::module, path, sizeof path);
  // A length equal to the buffer size means the path was cut off, so no help is opened.
  if (length == 0 || length >= sizeof path) return S_OK;
  char* lastSlash = std::strrchr(path, '\\');
  char* fileName = lastSlash ? lastSlash + 1 : path;
  constexpr char kHelpFile[] = "sparlink.chm";
  // The name takes 13 bytes with its terminator, so the folder part may be at most 247 characters
  // in a 260-byte path.
  if (static_cast<size_t>(fileName - path) + sizeof kHelpFile > sizeof path) return S_OK;
  std::memcpy(fileName, kHelpFile, sizeof kHelpFile);
  // The viewer is looked up when asked for, so a system without it still loads the adapter.
  using HtmlHelpProcedure = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
  // Loaded once and never freed, so the help window's code stays mapped; a failed load is
  // remembered too.
  static HMODULE viewer = LoadLibraryA("hhctrl.ocx");
  auto htmlHelp =
      viewer ? reinterpret_cast<HtmlHelpProcedure>(reinterpret_cast<void*>(GetProcAddress(viewer, "HtmlHelpA"))) : nullptr;
  if (htmlHelp) htmlHelp(GetDesktopWindow(), path, HH_DISPLAY_TOPIC, 0);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE PanelPage::TranslateAccelerator(MSG*) { return E_NOTIMPL; }
