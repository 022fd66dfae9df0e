/*
 * Turns an X key event into the frame's key code for the window's event handler. The lookup yields
 * a symbol and a text; the symbol is tried first as a virtual key, and the text supplies a
 * character only when that finds nothing. Modifiers are added either way.
 */
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "x11_window.h"

namespace kit::x11 {
namespace {

// With Num Lock on, the keypad gives digit symbols such as XK_KP_1, which fall to the default and
// so arrive as characters.
unsigned char virtualKeyOf(KeySym symbol) {
  switch (symbol) {
    case XK_BackSpace: return kVKeyBack;
    case XK_Tab: return kVKeyTab;
    case XK_Return: return kVKeyReturn;
    case XK_Escape: return kVKeyEscape;
    case XK_space: return kVKeySpace;
    case XK_End: case XK_KP_End: return kVKeyEnd;
    case XK_Home: case XK_KP_Home: return kVKeyHome;
    case XK_Left: case XK_KP_Left: return kVKeyLeft;
    case XK_Up: case XK_KP_Up: return kVKeyUp;
    case XK_Right: case XK_KP_Right: return kVKeyRight;
    case XK_Down: case XK_KP_Down: return kVKeyDown;
    case XK_Page_Up: case XK_KP_Page_Up: return kVKeyPageUp;
    case XK_Page_Down: case XK_KP_Page_Down: return kVKeyPageDown;
    case XK_KP_Enter: return kVKeyEnter;
    case XK_Delete: case XK_KP_Delete: return kVKeyDelete;
    default: return kVKeyNone;
  }
}

}  // namespace

CKeyCode keyCodeOf(XKeyEvent& event) {
  char text[8] = {};
  KeySym symbol = NoSymbol;
  const int length = XLookupString(&event, text, sizeof text, &symbol, nullptr);
  CKeyCode key;
  key.virt = virtualKeyOf(symbol);
  // Space has a virtual key, so its 0x20 is not sent as a character too. Control+A gives the text
  // 0x01, which the range test drops.
  if (key.virt == kVKeyNone && length == 1) {
    const auto c = static_cast<unsigned char>(text[0]);
    if (c >= 0x20 && c != 0x7F) key.character = c;
  }
  if (event.state & ShiftMask) key.modifier |= kKeyModifierShift;
  if (event.state & ControlMask) key.modifier |= kKeyModifierControl;
  if (event.state & Mod1Mask) key.modifier |= kKeyModifierAlternate;
  return key;
}

}  // namespace kit::x11
