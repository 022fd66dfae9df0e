// The modal popups: the drawn menu and the inline text entry, each a window of its own
// with a loop that reads the connection until the person has chosen.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "drawn_popups.h"
#include "x11_error_trap.h"
#include "x11_window.h"

namespace kit::x11 {
namespace {

// Raises the window's dispatch depth for as long as a popup runs. While it is above zero
// processEvents only services exposures, so a nested call cannot dispatch presses or keys meant
// for the popup. It is a count because popups nest in presses: a press makes it 1, the menu it
// opens 2, and closing the menu must leave 1.
class DispatchScope {
public:
  explicit DispatchScope(int& d) : depth(d) { ++depth; }
  ~DispatchScope() { --depth; }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;

private:
  int& depth;
};

// Tries up to 25 times with 4 ms between, so about a tenth of a second at worst. On false the
// callers carry on without a grab and notice clicks elsewhere in other ways.
bool grabPointer(Display* display, Window target, bool ownerEvents, unsigned int mask) {
  // The press that opened the popup may still hold an implicit grab for a moment.
  for (int attempt = 0; attempt < 25; ++attempt) {
    if (XGrabPointer(display, target, ownerEvents ? True : False, mask, GrabModeAsync, GrabModeAsync, None, None,
                     CurrentTime) == GrabSuccess)
      return true;
    XSync(display, False);
    struct timespec pause {0, 4'000'000};
    nanosleep(&pause, nullptr);
  }
  return false;
}

void markAsPopupMenu(Display* display, Window menu) {
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  // Format 32 properties are passed to Xlib as longs, and Atom is one, so its address can be
  // handed over directly.
  Atom popup = XInternAtom(display, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
  XChangeProperty(display, menu, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&popup), 1);
}

}  // namespace

// Runs the menu to its end and returns the index of the chosen item, or -1 when it was dismissed,
// the window went away or there was nothing to show. The menu is a child of the root, so it may
// reach beyond the host's window; that is why the anchor is first translated to root coordinates.
long X11Window::popupMenu(const PopupMenuRequest& request) {
  if (!window || gone || request.items.empty()) return -1;
  ErrorTrap trap(display, false);
  DispatchScope scope(dispatchDepth);
  const int count = static_cast<int>(request.items.size());
  const MenuLayout layout = layoutMenu(request);

  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, root, request.anchor.left, request.anchor.bottom, &x, &y, &child);
  const int screenWidth = DisplayWidth(display, screen);
  const int screenHeight = DisplayHeight(display, screen);
  // Here y is the field's bottom edge. With a screen height of 1080, y at 1000, a field 20 high
  // and a menu of 200, the menu would end at 1200; y becomes 780 and the menu ends at 980, the
  // field's top.
  if (y + layout.height > screenHeight) y -= request.anchor.height() + layout.height;  // above the field instead
  // The outer max wins when the menu is wider than the screen, so its left edge stays visible.
  x = std::max(0, std::min(x, screenWidth - layout.width));
  y = std::max(0, y);

  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.save_under = True;
  attributes.background_pixmap = None;
  // Border and colormap must be given: left to be copied from the root, they fail with BadMatch
  // when this visual or depth is not the root's.
  attributes.border_pixel = 0;
  attributes.colormap = colormap;
  attributes.event_mask =
      ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | StructureNotifyMask;
  const Window menu = XCreateWindow(display, root, x, y, static_cast<unsigned>(layout.width),
                                    static_cast<unsigned>(layout.height), 0, depth, InputOutput, visual,
                                    CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWBorderPixel | CWColormap |
                                        CWEventMask,
                                    &attributes);
  markAsPopupMenu(display, menu);
  XMapRaised(display, menu);
  // A window that is not yet viewable cannot be grabbed, and what is drawn into it is lost.
  waitMapped(menu);
  // Without owner events the whole pointer stream is reported relative to the menu. A click left
  // of it arrives as a negative x, which is how the loop sees clicks outside.
  const bool grabbed =
      grabPointer(display, menu, false, ButtonPressMask | ButtonReleaseMask | PointerMotionMask);
  // Window managers do not give focus to an override-redirect window, so the grab is what brings
  // it the arrow keys and Escape.
  XGrabKeyboard(display, menu, False, GrabModeAsync, GrabModeAsync, CurrentTime);

  PixelBuffer pixels(layout.width, layout.height);
  // No item is highlighted at first, so Return does nothing until the pointer or an arrow key has
  // picked one.
  int highlighted = -1;
  const auto show = [&] {
    drawMenu(pixels, request, highlighted);
    writer.put(menu, gc, pixels, CRect(0, 0, layout.width, layout.height), 0, 0);
    XFlush(display);
  };
  show();

  long chosen = -1;
  bool done = false;
  const auto inside = [&](int px, int py) { return px >= 0 && py >= 0 && px < layout.width && py < layout.height; };
  while (!done && !gone) {
    // Testing done before each read leaves the events behind the deciding one in the queue.
    while (!done && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      // This loop reads the whole connection, so it must also repaint the frame's own window and
      // notice its destruction. Other events of that window are dropped here.
      if (event.xany.window == window) {
        if (event.type == Expose) exposeNow(event.xexpose);
        else if (event.type == DestroyNotify) gone = true;
        continue;
      }
      if (event.xany.window != menu) continue;
      switch (event.type) {
        case Expose:
          if (event.xexpose.count == 0) show();
          break;
        case MotionNotify: {
          const int item = layout.itemAt(event.xmotion.x, event.xmotion.y, count);
          // Motion arrives far more often than the item changes, and each show draws and uploads
          // the whole menu.
          if (item != highlighted) {
            highlighted = item;
            show();
          }
          break;
        }
        case ButtonPress:
          if (!inside(event.xbutton.x, event.xbutton.y)) done = true;  // a click outside dismisses
          break;
        case ButtonRelease:
          // The release of the opening click lands on the field, outside the menu, and is ignored.
          if (inside(event.xbutton.x, event.xbutton.y)) {
            const int item = layout.itemAt(event.xbutton.x, event.xbutton.y, count);
            if (item >= 0) {
              chosen = item;
              done = true;
            }
          }
          break;
        case KeyPress: {
          const KeySym symbol = XLookupKeysym(&event.xkey, 0);
          if (symbol == XK_Escape) {
            done = true;
          } else if (symbol == XK_Down || symbol == XK_Up) {
            // Both directions wrap, and -1 counts as just outside either end. With three items
            // Down goes -1, 0, 1, 2, 0, and Up goes from -1 or 0 to 2.
            highlighted = symbol == XK_Down ? (highlighted + 1) % count : (highlighted <= 0 ? count - 1 : highlighted - 1);
            show();
          } else if ((symbol == XK_Return || symbol == XK_KP_Enter) && highlighted >= 0) {
            chosen = highlighted;
            done = true;
          }
          break;
        }
        default:
          break;
      }
    }
    if (done) break;
    if (!grabbed) {
      // Without a grab a click elsewhere is not ours to see: a button down outside the menu dismisses it.
      Window rootReturn = 0;
      Window childReturn = 0;
      int rootX = 0;
      int rootY = 0;
      int menuX = 0;
      int menuY = 0;
      unsigned int mask = 0;
      XQueryPointer(display, menu, &rootReturn, &childReturn, &rootX, &rootY, &menuX, &menuY, &mask);
      // Leaves the loop with chosen still -1, the same result as a dismissing click under a grab.
      if ((mask & (Button1Mask | Button2Mask | Button3Mask)) && !inside(menuX, menuY)) break;
    }
    // The wait is short because the button check above has to run again even when no event
    // arrives.
    waitForInput(20);
  }

  XUngrabKeyboard(display, CurrentTime);
  if (grabbed) XUngrabPointer(display, CurrentTime);
  // Destroying the parent window does not take the menu along, since it hangs from the root, so
  // this is needed when gone is set as well.
  XDestroyWindow(display, menu);
  XFlush(display);
  return chosen;
}

// Runs the inline entry to its end. Return, Tab, a press elsewhere or loss of focus hands back the
// text; Escape or destruction of the window gives nothing. The entry is a child of the frame's
// window, so the request's rectangle is used without translation.
std::optional<std::string> X11Window::editText(const TextEntryRequest& request) {
  if (!window || gone) return std::nullopt;
  ErrorTrap trap(display, false);
  CRect box = request.rect;
  XWindowAttributes own{};
  // The server is asked for the present size, and the box is cut to it. In a window 120 wide a box
  // from 100 to 220 becomes 100 to 120, and drawing and hit tests use that cut box.
  if (!XGetWindowAttributes(display, window, &own)) return std::nullopt;
  box.bound(CRect(0, 0, own.width, own.height));
  if (box.isEmpty()) return std::nullopt;
  DispatchScope scope(dispatchDepth);

  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.colormap = colormap;
  attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | FocusChangeMask | StructureNotifyMask;
  const Window entry = XCreateWindow(display, window, box.left, box.top, static_cast<unsigned>(box.width()),
                                     static_cast<unsigned>(box.height()), 0, depth, InputOutput, visual,
                                     CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
  XMapRaised(display, entry);
  // Focus can only be set on a viewable window; otherwise the server answers BadMatch.
  waitMapped(entry);
  Window previousFocus = None;
  int previousRevert = RevertToParent;
  // Has to be read before the focus is moved, or there would be nothing to give back at the end.
  XGetInputFocus(display, &previousFocus, &previousRevert);
  XSetInputFocus(display, entry, RevertToParent, CurrentTime);
  // Owner events: presses on our own windows come as they are, any other press to the entry.
  const bool grabbed = grabPointer(display, entry, true, ButtonPressMask);

  EntryLine line(request.text);
  PixelBuffer pixels(box.width(), box.height());
  const auto show = [&] {
    drawEntry(pixels, request, line);
    writer.put(entry, gc, pixels, CRect(0, 0, box.width(), box.height()), 0, 0);
    XFlush(display);
  };
  show();

  enum class Ending { none, commit, cancel };
  Ending ending = Ending::none;
  // Until the entry has had the focus, a FocusOut says nothing about the person leaving it.
  bool focused = false;
  while (ending == Ending::none && !gone) {
    while (ending == Ending::none && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      // Stands before the window filters because a press on the frame's window must end the entry,
      // not be skipped with that window's other events.
      if (event.type == ButtonPress) {
        // The window alone does not prove a hit: under the grab, a press in another program is
        // reported to the entry too. With an entry 40 wide it may arrive with x at 60, so the
        // bounds decide.
        const bool onEntry = event.xbutton.window == entry && event.xbutton.x >= 0 && event.xbutton.y >= 0 &&
                             event.xbutton.x < box.width() && event.xbutton.y < box.height();
        if (!onEntry) {
          ending = Ending::commit;
          // A click elsewhere in the frame then goes on to the control it was meant for.
          if (event.xbutton.window == window) XPutBackEvent(display, &event);
        }
        continue;
      }
      if (event.xany.window == window) {
        if (event.type == Expose) exposeNow(event.xexpose);
        else if (event.type == DestroyNotify) gone = true;
        continue;
      }
      if (event.xany.window != entry) continue;
      switch (event.type) {
        case Expose:
          if (event.xexpose.count == 0) show();
          break;
        case FocusIn:
          focused = true;
          break;
        case FocusOut:
          // Grabs take the focus away only for a while, and the inferior and pointer details do
          // not mean that it went to another window. Committing on those would close the entry
          // while the person is still typing.
          if (focused && event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab &&
              event.xfocus.detail != NotifyInferior && event.xfocus.detail != NotifyPointer)
            ending = Ending::commit;
          break;
        case KeyPress: {
          char typed[8] = {};
          KeySym symbol = NoSymbol;
          const int length = XLookupString(&event.xkey, typed, sizeof typed, &symbol, nullptr);
          switch (symbol) {
            case XK_Return: case XK_KP_Enter: case XK_Tab: ending = Ending::commit; break;
            case XK_Escape: ending = Ending::cancel; break;
            case XK_BackSpace: line.backspace(); break;
            case XK_Delete: case XK_KP_Delete: line.erase(); break;
            case XK_Left: case XK_KP_Left: line.left(); break;
            case XK_Right: case XK_KP_Right: line.right(); break;
            case XK_Home: case XK_KP_Home: line.home(); break;
            case XK_End: case XK_KP_End: line.end(); break;
            default:
              // The range test alone is not enough for Control: Control+1 still gives the text
              // '1', which must not be typed.
              if (length == 1 && !(event.xkey.state & ControlMask)) {
                const auto c = static_cast<unsigned char>(typed[0]);
                if (c >= 0x20 && c != 0x7F) line.type(static_cast<char>(c));
              }
              break;
          }
          if (ending == Ending::none) show();
          break;
        }
        // The entry is destroyed along with its parent, and a child's notice comes before the
        // parent's, so gone may not be set yet.
        case DestroyNotify:
          ending = Ending::cancel;
          break;
        default:
          break;
      }
    }
    if (ending == Ending::none) waitForInput(20);
  }

  if (grabbed) XUngrabPointer(display, CurrentTime);
  Window focus = None;
  int revert = RevertToParent;
  XGetInputFocus(display, &focus, &revert);
  // Focus goes back only if the entry still holds it; otherwise it would be pulled away from the
  // window the person has just moved to. This comes before the destruction, which would make the
  // server revert the focus by itself.
  if (focus == entry) XSetInputFocus(display, previousFocus, previousRevert, CurrentTime);
  XDestroyWindow(display, entry);
  XFlush(display);
  // Covers cancelling and also a loop that ended through gone with no ending chosen.
  if (ending != Ending::commit) return std::nullopt;
  return line.text();
}

}  // namespace kit::x11
