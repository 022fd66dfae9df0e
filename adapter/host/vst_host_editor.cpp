// VstHost: the editor below the property page's program bar, either the plug-in's own in a
// wrapper window driven by a 40 ms timer, or the generic row editor.
#include <new>

#include "host/generic_editor.h"
#include "host/page_geometry.h"
#include "host/plug_window.h"
#include "host/vst_host.h"
#include "server/adapter_globals.h"

namespace {

constexpr UINT_PTR kEditorTimer = 1;
constexpr UINT kEditorTimerPeriod = 40;
// Ticks until the one forced repaint: a freshly opened editor is drawn whole on the third.
constexpr int32_t kRepaintTicks = 3;
constexpr DWORD kHiddenMilliseconds = 100;

}  // namespace

HWND VstHost::plugWindowHandle() const { return plugWindow ? plugWindow->handle() : nullptr; }

bool VstHost::openEditor(HWND parent) {
  if (!plugin || editorOpen) return false;
  plugWindow = new (std::nothrow) PlugWindow(adapter::module, parent, this);
  if (!plugWindow) return false;
  HWND holder = plugWindow->handle();
  SetWindowTextA(holder, baseName);
  if (!plugin->dispatcher) return false;

  if (plugin->flags & effFlagsHasEditor) {
    wrapperWindow = CreateWindowExA(WS_EX_CONTROLPARENT, "WrapperWndClass", "", WS_CHILD | WS_VISIBLE | WS_GROUP, 0,
                                    0, 5, 5, holder, nullptr, adapter::module, nullptr);
    SetWindowLongPtrA(wrapperWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    int32_t width = page::kMinimumWidth;
    int32_t height = 0;
    if (filter) {
      const PlugDescriptor& plug = filter->descriptor();
      width = plug.editorWidth < page::kMinimumWidth ? page::kMinimumWidth : plug.editorWidth;
      height = plug.editorHeight;
    }
    SetWindowPos(holder, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    SetWindowPos(wrapperWindow, nullptr, 0, 0, width, height, SWP_NOZORDER);
    plugin->dispatcher(plugin, effEditOpen, 0, 0, wrapperWindow, 0.0f);
    editorOpen = true;
    SetTimer(wrapperWindow, kEditorTimer, kEditorTimerPeriod, nullptr);
    repaintCountdown = kRepaintTicks;
    ERect* rectangle = nullptr;
    plugin->dispatcher(plugin, effEditGetRect, 0, 0, &rectangle, 0.0f);
  } else {
    genericEditor = new (std::nothrow) GenericEditor(holder, plugin, this);
    editorOpen = true;
  }
  return true;
}

void VstHost::closeEditor() {
  if (!editorOpen || !plugin) {
    // A holder made for an effect without a dispatcher never had an editor in it.
    if (!editorOpen) {
      delete plugWindow;
      plugWindow = nullptr;
    }
    return;
  }
  if (wrapperWindow) KillTimer(wrapperWindow, kEditorTimer);
  if (plugin->flags & effFlagsHasEditor) {
    if (plugin->dispatcher) plugin->dispatcher(plugin, effEditClose, 0, 0, nullptr, 0.0f);
    if (wrapperWindow) DestroyWindow(wrapperWindow);
    wrapperWindow = nullptr;
  } else {
    delete genericEditor;
    genericEditor = nullptr;
  }
  delete plugWindow;
  plugWindow = nullptr;
  editorOpen = false;
}

void VstHost::editorTimerTick() {
  if (repaintCountdown > 0 && --repaintCountdown == 0 && wrapperWindow) {
    ShowWindow(wrapperWindow, SW_HIDE);
    Sleep(kHiddenMilliseconds);
    ShowWindow(wrapperWindow, SW_SHOW);
  }
  idle();
}

void VstHost::sizeWindow(int32_t, int32_t) {}

void VstHost::editorResized() {}
