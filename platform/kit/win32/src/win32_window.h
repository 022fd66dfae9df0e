// The Win32 backend's window: a WS_CHILD of the host's window.
#pragma once

#include <windows.h>

#include <memory>

#include "kit/backend.h"

namespace kit::win32 {

HINSTANCE moduleInstance();
// Registers the frame class for the first window of this module and unregisters it after the last.
bool acquireFrameClass();
void releaseFrameClass();

CKeyCode keyCodeOf(WPARAM virtualKey);

class Win32Window final : public KitBackend {
public:
  static std::unique_ptr<Win32Window> create(HWND parent, const CRect& size);
  ~Win32Window() override;

  void setClient(BackendClient* newClient) override { client = newClient; }
  void present(const PixelBuffer& frameBuffer, const CRect& area) override;
  CPoint mouseLocation() override;
  long mouseButtons() override;
  std::uint32_t doubleClickTime() override { return GetDoubleClickTime(); }
  std::uint32_t ticks() override { return GetTickCount(); }
  void sleep(std::uint32_t milliseconds) override;
  long popupMenu(const PopupMenuRequest& request) override;
  std::optional<std::string> editText(const TextEntryRequest& request) override;

  HWND handle() const { return window; }

  // The frame class's window procedure.
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
  Win32Window() = default;
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void paint();
  void mouseDown(WPARAM wParam, LPARAM lParam, long button);
  // While a control tracks the mouse the host's loop waits: paint what needs it meanwhile.
  void pumpPaints();
  // WM_CTLCOLOREDIT for the entry's edit box: its field's colours.
  LRESULT entryColours(HDC dc, HWND control);

  struct Entry;
  friend struct Entry;

  HWND window = nullptr;
  BackendClient* client = nullptr;
  HDC paintDC = nullptr;
  bool inGesture = false;
  Entry* entry = nullptr;
  long lastButtons = -1;
  POINT lastCursor{};
  int unchangedPolls = 0;
};

}  // namespace kit::win32
