// The X11 backend's window: a child of the host's window with a connection of its own.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "kit/backend.h"
#include "x11_pixels.h"

namespace kit::x11 {

class X11Window final : public KitBackend {
public:
  // Nothing when the display cannot be opened, the parent does not exist or its visual is
  // not a 24 or 32-bit TrueColor one.
  static std::unique_ptr<X11Window> create(unsigned long parentWindow, const CRect& size);
  ~X11Window() override;

  void setClient(BackendClient* newClient) override { client = newClient; }
  void present(const PixelBuffer& frameBuffer, const CRect& area) override;
  CPoint mouseLocation() override;
  long mouseButtons() override;
  std::uint32_t doubleClickTime() override { return multiClickMs; }
  std::uint32_t ticks() override;
  void sleep(std::uint32_t milliseconds) override;
  long popupMenu(const PopupMenuRequest& request) override;
  std::optional<std::string> editText(const TextEntryRequest& request) override;
  void processEvents() override;

  Window handle() const { return window; }

private:
  X11Window(Display* display, Window parent, const XWindowAttributes& parentAttributes, const CRect& size);

  struct Pointer {
    CPoint where;
    long buttons = 0;
    bool operator==(const Pointer&) const = default;
  };
  Pointer queryPointer();
  // While a gesture or a modal loop runs: shows exposed areas, drops motion, keeps the rest queued.
  void serviceExposures();
  void handleEvent(XEvent& event);
  void exposeNow(const XExposeEvent& event);
  // Waits up to milliseconds for something to arrive on the connection.
  void waitForInput(int milliseconds);
  // Blocks until window is mapped (bounded), so that it can take focus or a grab.
  bool waitMapped(Window target);

  Display* display;
  Window parent;
  Window window = 0;
  Visual* visual;
  int depth;
  Colormap colormap;
  GC gc = nullptr;
  PixelWriter writer;
  BackendClient* client = nullptr;
  CRect pendingExpose;
  bool gone = false;        // the window was destroyed under us (its parent went away)
  int dispatchDepth = 0;    // inside a press, a menu or a text entry
  Pointer lastPoll;
  int unchangedPolls = 0;
  std::uint32_t multiClickMs = 400;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Keys as the frame takes them (virtual key, character, modifiers).
CKeyCode keyCodeOf(XKeyEvent& event);
long modifiersOf(unsigned int state);

}  // namespace kit::x11
