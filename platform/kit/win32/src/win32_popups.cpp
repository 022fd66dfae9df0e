// The modal popups: a system popup menu, and an EDIT control over the field that ends by
// Enter (kept), Escape (dropped) or losing the keyboard focus (kept).
#include <string>

#include "kit/text_edit.h"
#include "win32_window.h"

namespace kit::win32 {
namespace {

// Doubles the ampersand so that it is drawn as itself: "R&B" goes to the menu as "R&&B" and shows
// as "R&B".
std::string menuText(const std::string& item) {
  // '&' would mark a mnemonic.
  std::string text;
  for (char c : item) {
    text += c;
    if (c == '&') text += '&';
  }
  return text;
}

// Covers presses in client and non-client areas. The double-click messages count too, because a
// window class with CS_DBLCLKS gets them in place of the second press.
bool isButtonDown(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN:
      return true;
    default:
      return false;
  }
}

COLORREF colourOf(const CColor& c) { return RGB(c.red, c.green, c.blue); }

}  // namespace

long Win32Window::popupMenu(const PopupMenuRequest& request) {
  if (!window || request.items.empty()) return -1;
  HMENU menu = CreatePopupMenu();
  if (!menu) return -1;
  for (std::size_t i = 0; i < request.items.size(); ++i) {
    const UINT flags = MF_STRING | (static_cast<long>(i) == request.checkedIndex ? MF_CHECKED : MF_UNCHECKED);
    // Ids start at 1 because TrackPopupMenu returns 0 for a dismissed menu: picking the third item
    // gives 3, returned as index 2.
    AppendMenuA(menu, flags, i + 1, menuText(request.items[i]).c_str());
  }
  POINT below{request.anchor.left, request.anchor.bottom};
  ClientToScreen(window, &below);
  // The menu tracks the mouse itself.
  if (GetCapture() == window) ReleaseCapture();
  const auto chosen = static_cast<long>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, below.x, below.y, 0, window, nullptr));
  DestroyMenu(menu);
  return chosen > 0 ? chosen - 1 : -1;
}

// State of one running entry. It lives on editText's stack; the control finds it through
// GWLP_USERDATA and the window through its entry pointer, so neither may be followed after
// editText returns.
struct Win32Window::Entry {
  enum class Ending { none, commit, cancel };
  HWND edit = nullptr;
  WNDPROC original = nullptr;
  HBRUSH brush = nullptr;
  COLORREF text = 0;
  COLORREF back = 0;
  Ending ending = Ending::none;

  static LRESULT CALLBACK proc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Entry*>(GetWindowLongPtrA(edit, GWLP_USERDATA));
    switch (message) {
      case WM_GETDLGCODE:
        // Keeps a dialog's message handling from taking Enter, Tab and Escape for itself.
        return DLGC_WANTALLKEYS | CallWindowProcA(self->original, edit, message, wParam, lParam);
      case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_TAB) {
          // This just records the ending; editText's loop sees it and destroys the control outside
          // the control's own procedure.
          self->end(Ending::commit);
          return 0;
        }
        if (wParam == VK_ESCAPE) {
          self->end(Ending::cancel);
          return 0;
        }
        break;
      case WM_CHAR:
        if (wParam == '\r' || wParam == '\t' || wParam == 0x1B) return 0;  // no beep for the ending keys
        break;
      case WM_KILLFOCUS:
        self->end(Ending::commit);
        break;
      default:
        break;
    }
    return CallWindowProcA(self->original, edit, message, wParam, lParam);
  }

  // The first ending wins: after Escape, a later focus loss cannot turn the cancel into a commit.
  void end(Ending how) {
    if (ending == Ending::none) ending = how;
  }
};

// Zero makes handleMessage fall back to the default colours. The brush stays owned by editText,
// which deletes it after the control.
LRESULT Win32Window::entryColours(HDC dc, HWND control) {
  if (!entry || control != entry->edit) return 0;
  SetTextColor(dc, entry->text);
  SetBkColor(dc, entry->back);
  return reinterpret_cast<LRESULT>(entry->brush);
}

// Runs its own message loop until the entry ends. A dispatched message may lead back in here, so a
// second entry is refused while one is open.
std::optional<std::string> Win32Window::editText(const TextEntryRequest& request) {
  if (!window || entry) return std::nullopt;
  // Inside the field's own frame line, which stays visible around the box.
  CRect box = request.rect;
  // A 60 by 14 field gets a 58 by 12 box; at 4 pixels or less either way the box keeps the field's
  // full size.
  if (box.width() > 4 && box.height() > 4) box = CRect(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
  DWORD align = ES_CENTER;
  if (request.align == kLeftText) align = ES_LEFT;
  else if (request.align == kRightText) align = ES_RIGHT;

  if (GetCapture() == window) ReleaseCapture();
  HWND previousFocus = GetFocus();
  Entry state;
  state.text = colourOf(request.fontColor);
  state.back = colourOf(request.backColor);
  state.brush = CreateSolidBrush(state.back);
  state.edit = CreateWindowExA(0, "EDIT", request.text.c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | align,
                               box.left, box.top, box.width(), box.height(), window, nullptr, moduleInstance(), nullptr);
  if (!state.edit) {
    DeleteObject(state.brush);
    return std::nullopt;
  }
  HFONT font = CreateFontA(-9, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
  if (font) SendMessageA(state.edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageA(state.edit, EM_LIMITTEXT, CTextEdit::kMaxTextLength, 0);
  // Set before the procedure is swapped, because Entry::proc reads this pointer from its first
  // message on.
  SetWindowLongPtrA(state.edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  state.original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(state.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Entry::proc)));
  entry = &state;
  SetFocus(state.edit);
  SendMessageA(state.edit, EM_SETSEL, 0, -1);

  while (state.ending == Entry::Ending::none && IsWindow(state.edit)) {
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      // Sleeps until input arrives, at most 50 ms, then checks the ending and the window again.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      continue;
    }
    // Both stay queued for the host's loop: the quit, and a click elsewhere, which ends the
    // entry and then goes where it was meant.
    if (message.message == WM_QUIT || (isButtonDown(message.message) && message.hwnd != state.edit)) {
      state.end(Entry::Ending::commit);
      break;
    }
    if (!PeekMessageA(&message, message.hwnd, message.message, message.message, PM_REMOVE)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }

  std::string text;
  const bool alive = IsWindow(state.edit);
  if (alive) {
    char buffer[CTextEdit::kMaxTextLength + 1] = {};
    GetWindowTextA(state.edit, buffer, sizeof buffer);
    text = buffer;
  }
  // Read before the control goes. Focus is given back only if the edit control still had it, so
  // another window that took it keeps it.
  const bool hadFocus = alive && GetFocus() == state.edit;
  entry = nullptr;
  if (alive) {
    // With the original procedure back, messages sent during destruction no longer reach Entry.
    SetWindowLongPtrA(state.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(state.original));
    DestroyWindow(state.edit);
  }
  if (hadFocus) SetFocus(previousFocus && IsWindow(previousFocus) ? previousFocus : GetAncestor(window, GA_ROOT));
  if (font) DeleteObject(font);
  DeleteObject(state.brush);
  // A control destroyed with its parent yields nothing, even when its focus loss had recorded a
  // commit.
  if (!alive || state.ending != Entry::Ending::commit) return std::nullopt;
  return text;
}

}  // namespace kit::win32
