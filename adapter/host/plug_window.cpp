/*
 * Creates and destroys the holder window and supplies two window procedures, one for the holder
 * and one for the wrapper. The wrapper's procedure finds its VstHost in the window's user data and
 * forwards size changes and timer ticks to it.
 */
#include "host/plug_window.h"

#include "host/ui_resources.h"
#include "host/vst_host.h"

PlugWindow::PlugWindow(HINSTANCE moduleInstance, HWND parentWindow, VstHost* owner)
    : window(CreateWindowExA(WS_EX_CONTROLPARENT, "PlugWndClass", "VST PlugIn", WS_CHILD | WS_VISIBLE | WS_GROUP, 0,
                             0, 5, 5, parentWindow, nullptr, moduleInstance, nullptr)),
      instance(moduleInstance),
      parent(parentWindow),
      host(owner) {}

PlugWindow::~PlugWindow() {
  if (window) DestroyWindow(window);
}

namespace ui {

// The holder is closed only by its owner; WM_CLOSE just lets go of its data.
LRESULT CALLBACK plugWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK wrapperWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* host = reinterpret_cast<VstHost*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_GETDLGCODE:
      return 0;
    case WM_SIZE:
      // Posted rather than called, so editorResized runs after the current size change has been
      // dealt with.
      PostMessageA(window, WM_USER + 3, 0, 0);
      break;
    case WM_USER + 3:
      if (host) host->editorResized();
      break;
    case WM_TIMER:
      // If a tick pumps messages, another WM_TIMER can arrive inside it; the flag drops that
      // nested tick.
      if (!vstIdleGuard) {
        vstIdleGuard = true;
        if (host) host->editorTimerTick();
        vstIdleGuard = false;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace ui
