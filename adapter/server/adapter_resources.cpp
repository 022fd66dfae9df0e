// The user-interface resources every page and editor window of the library shares: three
// window classes and the text font (the bitmaps join them with the page's art).
#include <windows.h>

#include "server/adapter_globals.h"

namespace {

HFONT textFont = nullptr;

// The program bar's and the wrapper window's own handling comes with the property page; until
// then they behave as plain windows.
LRESULT CALLBACK panelWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK wrapperWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// The editor's host window is closed only by its owner; WM_CLOSE just lets go of its data.
LRESULT CALLBACK plugWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void registerClass(const char* name, UINT style, WNDPROC procedure) {
  WNDCLASSA windowClass = {};
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = adapter::module;
  windowClass.lpszClassName = name;
  RegisterClassA(&windowClass);
}

}  // namespace

extern "C" void InitAdapterResources() {
  registerClass("PanelWndClass", CS_DBLCLKS, panelWindowProcedure);
  registerClass("PlugWndClass", 0, plugWindowProcedure);
  registerClass("WrapperWndClass", 0, wrapperWindowProcedure);
  // A second call while the first's resources live (a factory whose allocation failed) keeps them.
  if (!textFont) {
    textFont = CreateFontA(12, 5, 0, 0, 1, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
  }
}

extern "C" void ReleaseAdapterResources() {
  if (textFont) DeleteObject(textFont);
  textFont = nullptr;
  UnregisterClassA("WrapperWndClass", adapter::module);
  UnregisterClassA("PlugWndClass", adapter::module);
  UnregisterClassA("PanelWndClass", adapter::module);
}
