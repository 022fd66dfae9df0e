/*
 * Runs the backend's window on its own X connection: creates it inside the host's window, passes
 * presses, keys and exposures to the client and uploads finished frames. The client may run a drag
 * loop or a popup from inside a press, so a dispatch depth decides whether processEvents
 * dispatches or only repaints. Drag loops read the pointer by query instead of through events. A
 * host may destroy the window at any moment: requests run under error traps, and once the
 * destruction has been read a flag stops further drawing.
 */
#include "x11_window.h"

#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cstdlib>
#include <thread>

#include "x11_error_trap.h"

namespace kit::x11 {
namespace {

// Button motion is selected for its wake-up: it ends the wait in mouseButtons early and is then
// discarded, because positions come from queryPointer.
constexpr long kWindowEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask | KeyPressMask |
                               KeyReleaseMask | StructureNotifyMask;

// PixelWriter builds pixel values straight from the channel masks, which holds for TrueColor but
// not for visuals that look colours up in a map.
bool usableVisual(const Visual* visual, int depth) {
  return visual && visual->c_class == TrueColor && (depth == 24 || depth == 32);
}

long buttonsOf(unsigned int state) {
  long buttons = 0;
  if (state & Button1Mask) buttons |= kLButton;
  if (state & Button2Mask) buttons |= kMButton;
  if (state & Button3Mask) buttons |= kRButton;
  return buttons;
}

std::uint32_t multiClickTime(Display* display) {
  // The resource X toolkits share; 400 ms when it is missing or absurd.
  if (const char* text = XGetDefault(display, "lindrel", "multiClickTime")) {
    // Text that is not a number gives 0, which the range test turns into the default just as it
    // does 50 or 9000.
    const long value = std::strtol(text, nullptr, 10);
    if (value >= 100 && value <= 5000) return static_cast<std::uint32_t>(value);
  }
  return 400;
}

}  // namespace

long modifiersOf(unsigned int state) {
  long modifiers = 0;
  if (state & ShiftMask) modifiers |= kShift;
  if (state & ControlMask) modifiers |= kControl;
  if (state & Mod1Mask) modifiers |= kAlt;
  return modifiers;
}

// Checks the parent before building anything on it. The constructor cannot return a failure, so a
// zero window afterwards is the sign of one.
std::unique_ptr<X11Window> X11Window::create(unsigned long parentWindow, const CRect& size) {
  if (parentWindow == 0 || size.isEmpty()) return nullptr;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  XWindowAttributes attributes{};
  bool found = false;
  {
    ErrorTrap trap(display);
    found = XGetWindowAttributes(display, parentWindow, &attributes) != 0 && trap.errors() == 0;
  }
  if (found) {
    std::unique_ptr<X11Window> created(new X11Window(display, parentWindow, attributes, size));
    if (created->window) return created;
    return nullptr;  // its destructor closed the display
  }
  ErrorTrap trap(display, false);
  XCloseDisplay(display);
  return nullptr;
}

// The writer needs its visual in the initialiser list, so the choice between the parent's and the
// default visual is made there and again in the body. Both must come out the same, or pixels would
// be converted for a layout the window does not have.
X11Window::X11Window(Display* d, Window parentWindow, const XWindowAttributes& parentAttributes, const CRect& size)
    : display(d),
      parent(parentWindow),
      visual(parentAttributes.visual),
      depth(parentAttributes.depth),
      colormap(parentAttributes.colormap),
      writer(d, usableVisual(parentAttributes.visual, parentAttributes.depth) ? parentAttributes.visual
                                                                               : DefaultVisual(d, DefaultScreen(d)),
             usableVisual(parentAttributes.visual, parentAttributes.depth) ? parentAttributes.depth
                                                                            : DefaultDepth(d, DefaultScreen(d))) {
  const int screen = DefaultScreen(display);
  if (!usableVisual(visual, depth)) {
    // A child may have its own visual; the default one is the likeliest TrueColor one.
    visual = DefaultVisual(display, screen);
    depth = DefaultDepth(display, screen);
    colormap = DefaultColormap(display, screen);
    if (!usableVisual(visual, depth)) return;
  }
  if (colormap == None) colormap = DefaultColormap(display, screen);

  ErrorTrap trap(display);
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;  // no clearing before each expose: no flicker
  attributes.border_pixel = 0;
  attributes.colormap = colormap;
  // Keeps the old contents at the top left on a resize; the default gravity discards them.
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = kWindowEvents;
  window = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height()),
                         0, depth, InputOutput, visual,
                         CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity | CWEventMask, &attributes);
  gc = XCreateGC(display, window, 0, nullptr);
  XMapWindow(display, window);
  // Xlib hands out the window id before the server has seen the request, so a nonzero id proves
  // nothing. The count covers the window, the graphics context and the mapping.
  if (trap.errors() != 0) {
    window = 0;
    return;
  }
  multiClickMs = multiClickTime(display);
}

X11Window::~X11Window() {
  {
    // This trap syncs at its end. The window may be gone without the notice having been read, and
    // the resulting error must arrive while the trap is still set.
    ErrorTrap trap(display);
    if (gc) XFreeGC(display, gc);
    if (window && !gone) XDestroyWindow(display, window);
  }
  // No sync at the end here: the display is closed by the time the trap leaves scope.
  ErrorTrap trap(display, false);
  XCloseDisplay(display);
}

// Wraps to 0 after about 49.7 days. Unsigned differences between two readings stay right across
// the wrap.
std::uint32_t X11Window::ticks() {
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void X11Window::processEvents() {
  if (!window) return;
  ErrorTrap trap(display, false);
  // A client inside a press or popup may call back into this. Presses and keys then stay queued
  // until the outer call has returned, so no second gesture starts within the first.
  if (dispatchDepth > 0) {
    serviceExposures();
    return;
  }
  while (!gone && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    handleEvent(event);
  }
}

void X11Window::handleEvent(XEvent& event) {
  // Events left over from a menu or entry that has closed are dropped here.
  if (event.xany.window != window) return;
  switch (event.type) {
    case Expose:
      // One uncovering may come as several rectangles, with count telling how many follow. Two of
      // 50 by 20 at (0, 0) and 30 by 20 at (0, 20) reach the client once, as (0, 0, 50, 40).
      pendingExpose.unite(CRect(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                                event.xexpose.y + event.xexpose.height));
      if (event.xexpose.count == 0 && client) {
        const CRect area = pendingExpose;
        // Cleared before the call, so that an exposure gathered during it is not wiped out
        // afterwards.
        pendingExpose = CRect();
        client->windowExpose(area);
      }
      break;
    case ButtonPress: {
      if (!client) break;
      const CPoint where(event.xbutton.x, event.xbutton.y);
      if (event.xbutton.button == Button4 || event.xbutton.button == Button5) {
        client->windowWheel(where, event.xbutton.button == Button4 ? 1.f : -1.f);
        break;
      }
      long pressed = 0;
      if (event.xbutton.button == Button1) pressed = kLButton;
      else if (event.xbutton.button == Button2) pressed = kMButton;
      else if (event.xbutton.button == Button3) pressed = kRButton;
      else break;
      ++dispatchDepth;
      // The state in a press event is from before the press, so the new button has to be added to
      // it.
      client->windowMouseDown(where, pressed | buttonsOf(event.xbutton.state) | modifiersOf(event.xbutton.state));
      --dispatchDepth;
      // Lets the first mouseButtons of the next gesture answer without waiting.
      unchangedPolls = 0;
      break;
    }
    case KeyPress:
      if (client) {
        CKeyCode key = keyCodeOf(event.xkey);
        // Shift or Control pressed alone yields neither a key nor a character and is not passed
        // on.
        if (key.virt != kVKeyNone || key.character != 0) {
          ++dispatchDepth;
          client->windowKeyDown(key);
          --dispatchDepth;
        }
      }
      break;
    case DestroyNotify:
      gone = true;
      break;
    default:
      break;
  }
}

void X11Window::exposeNow(const XExposeEvent& event) {
  if (client) client->windowExpose(CRect(event.x, event.y, event.x + event.width, event.y + event.height));
}

void X11Window::serviceExposures() {
  if (!window || gone) return;
  XEvent event;
  while (XCheckTypedWindowEvent(display, window, DestroyNotify, &event)) gone = true;
  if (gone) return;
  // Unread motion would pile up during a drag, and a filled queue would make waitForInput take
  // short naps instead of waiting on the connection.
  while (XCheckWindowEvent(display, window, ButtonMotionMask, &event)) {
  }
  while (XCheckWindowEvent(display, window, ExposureMask, &event)) exposeNow(event.xexpose);
}

void X11Window::waitForInput(int milliseconds) {
  if (XQLength(display) > 0) {
    // Events held for later sit in the queue, so the connection would not wake us.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return;
  }
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  poll(&connection, 1, milliseconds);
}

// Asks for the state every 2 ms instead of waiting for a map event, so no queued event is
// consumed. Viewable also requires the ancestors to be mapped, which a hidden host may never
// fulfil, hence the limit of half a second.
bool X11Window::waitMapped(Window target) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (std::chrono::steady_clock::now() < deadline) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, target, &attributes)) return false;
    if (attributes.map_state == IsViewable) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

X11Window::Pointer X11Window::queryPointer() {
  Window root = 0;
  Window child = 0;
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  if (gone) return Pointer{lastPoll.where, 0};
  // On another screen the place is unknown but the mask still holds; after an error it is 0,
  // which ends any gesture.
  const bool sameScreen = XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask);
  return Pointer{sameScreen ? CPoint(x, y) : lastPoll.where, buttonsOf(mask) | modifiersOf(mask)};
}

CPoint X11Window::mouseLocation() {
  if (!window) return CPoint();
  ErrorTrap trap(display, false);
  return queryPointer().where;
}

long X11Window::mouseButtons() {
  if (!window) return 0;
  ErrorTrap trap(display, false);
  serviceExposures();
  // A drag loop polls without pause; when nothing moved since the last poll, wait for the
  // next motion (or a few milliseconds) instead of spinning.
  if (unchangedPolls > 0) waitForInput(8);
  const Pointer now = queryPointer();
  // The first poll with a new state leaves 0, a second equal one makes it 1, and from the third on
  // each call waits up to 8 ms until something changes.
  unchangedPolls = now == lastPoll ? unchangedPolls + 1 : 0;
  lastPoll = now;
  if (gone) return 0;
  return now.buttons;
}

void X11Window::sleep(std::uint32_t milliseconds) {
  if (window) {
    ErrorTrap trap(display, false);
    serviceExposures();
    // Sends what has been drawn so far, so that it is on screen during the sleep and not after it.
    XFlush(display);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void X11Window::present(const PixelBuffer& frameBuffer, const CRect& area) {
  if (!window || gone) return;
  ErrorTrap trap(display, false);
  // The area has the same place in the window as in the frame buffer, so its corner is also the
  // destination.
  writer.put(window, gc, frameBuffer, area, area.left, area.top);
  XFlush(display);
}

}  // namespace kit::x11
