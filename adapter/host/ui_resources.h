// The user-interface resources the whole library shares (the property page's program bar and
// the editor windows): three window classes, four bitmaps and one font, made by
// InitAdapterResources and freed by ReleaseAdapterResources.
#pragma once

#include <windows.h>

namespace ui {

struct SharedResources {
  HBITMAP programBar = nullptr;      // 400 x 16
  HBITMAP row = nullptr;             // 240 x 20
  HBITMAP highlightedRow = nullptr;  // 240 x 20, the row being dragged
  HBITMAP valueBar = nullptr;        // 200 x 6
  HFONT font = nullptr;
};

extern SharedResources shared;

// Window procedures of "PanelWndClass" (the program bar), "PlugWndClass" (the editor's holder)
// and "WrapperWndClass" (the window a plug-in opens its own editor in).
LRESULT CALLBACK programBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK plugWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK wrapperWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace ui
