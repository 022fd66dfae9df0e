// Everything platform-bound behind one interface: a Win32 or X11 child window, or the
// headless stand-in the tests script. The frame owns its backend.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/font.h"
#include "kit/geometry.h"
#include "kit/input.h"
#include "kit/pixel_buffer.h"

namespace kit {

struct PopupMenuRequest {
  CRect anchor;                    // the control, window coordinates; the menu drops below it
  std::vector<std::string> items;
  long checkedIndex = -1;          // entry shown with a check mark, -1 for none
};

struct TextEntryRequest {
  CRect rect;                      // the edit box, window coordinates
  std::string text;                // initial text
  CFont font = kNormalFontVerySmall;
  CColor fontColor = kBlackCColor;
  CColor backColor = kWhiteCColor;
  CColor frameColor = kBlackCColor;
  CHoriTxtAlign align = kCenterText;
};

// What the window tells the frame.
class BackendClient {
public:
  virtual void windowMouseDown(CPoint where, long buttons) = 0;
  virtual bool windowWheel(CPoint where, float distance) = 0;
  virtual long windowKeyDown(CKeyCode& key) = 0;
  // The window needs area shown again (first show, uncovered).
  virtual void windowExpose(const CRect& area) = 0;

protected:
  ~BackendClient() = default;
};

class KitBackend {
public:
  virtual ~KitBackend() = default;

  virtual void setClient(BackendClient* client) = 0;
  // Shows area of the frame buffer in the window.
  virtual void present(const PixelBuffer& frameBuffer, const CRect& area) = 0;
  // Polled by the controls' drag loops: the pointer in window coordinates and the
  // buttons and modifiers down now (kLButton, kShift, ...).
  virtual CPoint mouseLocation() = 0;
  virtual long mouseButtons() = 0;
  virtual std::uint32_t doubleClickTime() = 0;  // milliseconds
  virtual std::uint32_t ticks() = 0;            // milliseconds, wraps
  virtual void sleep(std::uint32_t milliseconds) = 0;
  // Modal: the chosen index, or -1 when the menu was dismissed.
  virtual long popupMenu(const PopupMenuRequest& request) = 0;
  // Modal: the final text (Enter or loss of focus), or nothing when cancelled.
  virtual std::optional<std::string> editText(const TextEntryRequest& request) = 0;
  // Called at the start of every frame idle. A backend whose window events are read in the
  // host's idle call (X11) handles them here; one fed by the host's message loop has nothing to do.
  virtual void processEvents() {}
};

using BackendFactory = std::function<std::unique_ptr<KitBackend>(void* systemWindow, const CRect& size)>;

// The backend a frame made with a system window gets. Without an installed factory
// that is a HeadlessBackend, so an editor also runs without any window system.
void setSystemBackendFactory(BackendFactory factory);
std::unique_ptr<KitBackend> createSystemBackend(void* systemWindow, const CRect& size);

}  // namespace kit
