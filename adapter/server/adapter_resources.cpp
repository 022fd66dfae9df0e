// The user-interface resources every page and editor window of the library shares: three
// window classes, four bitmaps and the text font.
#include <windows.h>

#include "host/ui_resources.h"
#include "resources/resource_ids.h"
#include "server/adapter_globals.h"

namespace ui {
SharedResources shared;
}  // namespace ui

namespace {

void registerClass(const char* name, UINT style, WNDPROC procedure) {
  WNDCLASSA windowClass = {};
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = adapter::module;
  windowClass.lpszClassName = name;
  RegisterClassA(&windowClass);
}

HBITMAP loadBitmap(int id) { return LoadBitmapA(adapter::module, MAKEINTRESOURCEA(id)); }

void deleteObject(HGDIOBJ& object) {
  if (object) DeleteObject(object);
  object = nullptr;
}

}  // namespace

extern "C" void InitAdapterResources() {
  registerClass("PanelWndClass", CS_DBLCLKS, ui::programBarProcedure);
  registerClass("PlugWndClass", 0, ui::plugWindowProcedure);
  registerClass("WrapperWndClass", 0, ui::wrapperWindowProcedure);
  // A second call while the first's resources live (a factory whose allocation failed) keeps them.
  ui::SharedResources& shared = ui::shared;
  if (!shared.programBar) shared.programBar = loadBitmap(IDB_PROGRAM_BAR);
  if (!shared.row) shared.row = loadBitmap(IDB_ROW);
  if (!shared.highlightedRow) shared.highlightedRow = loadBitmap(IDB_ROW_HIGHLIGHTED);
  if (!shared.valueBar) shared.valueBar = loadBitmap(IDB_VALUE_BAR);
  if (!shared.font) {
    shared.font = CreateFontA(12, 5, 0, 0, 1, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
  }
}

extern "C" void ReleaseAdapterResources() {
  ui::SharedResources& shared = ui::shared;
  HGDIOBJ objects[] = {shared.programBar, shared.row, shared.highlightedRow, shared.valueBar, shared.font};
  for (HGDIOBJ& object : objects) deleteObject(object);
  shared = ui::SharedResources{};
  UnregisterClassA("WrapperWndClass", adapter::module);
  UnregisterClassA("PlugWndClass", adapter::module);
  UnregisterClassA("PanelWndClass", adapter::module);
}
