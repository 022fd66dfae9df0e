#include "win32_window.h"

#include <windowsx.h>

#include "kit/win32_backend.h"

namespace kit::win32 {

std::unique_ptr<Win32Window> Win32Window::create(HWND parent, const CRect& size) {
  if (!parent || !IsWindow(parent) || size.isEmpty() || !acquireFrameClass()) return nullptr;
  // From here the class is the window's to release, even if creation fails.
  std::unique_ptr<Win32Window> created(new Win32Window);
  created->window = CreateWindowExA(0, frameClassName(), "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                                    size.width(), size.height(), parent, nullptr, moduleInstance(), created.get());
  if (!created->window) return nullptr;
  return created;
}

Win32Window::~Win32Window() {
  if (window) {
    // No message reaches this object from here on.
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    if (GetCapture() == window) ReleaseCapture();
    DestroyWindow(window);
  }
  releaseFrameClass();
}

LRESULT CALLBACK Win32Window::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // Destroyed with its parent before the frame went: nothing may use the handle any more.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->window = nullptr;
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  if (!self->window) self->window = hwnd;  // messages sent while CreateWindowEx runs
  return self->handleMessage(message, wParam, lParam);
}

LRESULT Win32Window::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the frame buffer covers every pixel
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      mouseDown(wParam, lParam, kLButton);
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      mouseDown(wParam, lParam, kRButton);
      return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      mouseDown(wParam, lParam, kMButton);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (!inGesture && GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_MOUSEWHEEL: {
      POINT where{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(window, &where);
      const float distance = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / static_cast<float>(WHEEL_DELTA);
      if (client && !inGesture && client->windowWheel(CPoint(where.x, where.y), distance)) return 0;
      break;  // the host may scroll instead
    }
    case WM_CTLCOLOREDIT:
      if (LRESULT brush = entryColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))) return brush;
      break;
    case WM_KEYDOWN: {
      if (!client || inGesture) break;
      CKeyCode key = keyCodeOf(wParam);
      if ((key.virt != kVKeyNone || key.character != 0) && client->windowKeyDown(key) != -1) return 0;
      break;
    }
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void Win32Window::paint() {
  PAINTSTRUCT paintInfo;
  HDC dc = BeginPaint(window, &paintInfo);
  if (dc && client) {
    paintDC = dc;
    client->windowExpose(CRect(paintInfo.rcPaint.left, paintInfo.rcPaint.top, paintInfo.rcPaint.right,
                               paintInfo.rcPaint.bottom));
    paintDC = nullptr;
  } else if (dc) {
    FillRect(dc, &paintInfo.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  EndPaint(window, &paintInfo);
}

void Win32Window::present(const PixelBuffer& frameBuffer, const CRect& area) {
  if (!window) return;  // a null handle would invalidate the whole screen
  CRect shown = area;
  shown.bound(CRect(0, 0, frameBuffer.width, frameBuffer.height));
  if (shown.isEmpty()) return;
  if (!paintDC) {
    // Painted through WM_PAINT at once, so what the window shows is always the paint's.
    RECT dirty{shown.left, shown.top, shown.right, shown.bottom};
    InvalidateRect(window, &dirty, FALSE);
    UpdateWindow(window);
    return;
  }
  // One band of rows as a top-down DIB of its own: no doubt about where its rows start.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = frameBuffer.width;
  info.bmiHeader.biHeight = -shown.height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  StretchDIBits(paintDC, shown.left, shown.top, shown.width(), shown.height(), shown.left, 0, shown.width(),
                shown.height(), frameBuffer.row(shown.top), &info, DIB_RGB_COLORS, SRCCOPY);
}

void Win32Window::mouseDown(WPARAM wParam, LPARAM lParam, long button) {
  if (!client || inGesture) return;
  long buttons = button;
  if (wParam & MK_LBUTTON) buttons |= kLButton;
  if (wParam & MK_RBUTTON) buttons |= kRButton;
  if (wParam & MK_MBUTTON) buttons |= kMButton;
  if (wParam & MK_SHIFT) buttons |= kShift;
  if (wParam & MK_CONTROL) buttons |= kControl;
  if (GetKeyState(VK_MENU) < 0) buttons |= kAlt;
  // Drags go on outside the window; the controls track them by polling.
  SetCapture(window);
  inGesture = true;
  unchangedPolls = 0;
  client->windowMouseDown(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), buttons);
  inGesture = false;
  if (GetCapture() == window) ReleaseCapture();
}

void Win32Window::pumpPaints() {
  MSG message;
  // Bounded: a window that never validates would otherwise keep us here.
  for (int i = 0; i < 16 && PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
    DispatchMessageA(&message);
}

CPoint Win32Window::mouseLocation() {
  if (!window) return CPoint();
  POINT where{};
  GetCursorPos(&where);
  ScreenToClient(window, &where);
  return CPoint(where.x, where.y);
}

long Win32Window::mouseButtons() {
  pumpPaints();
  if (!window) return 0;  // gone with its parent: any gesture ends
  // A drag loop polls without pause; when nothing changed, wait for input (or a few ms).
  if (unchangedPolls > 0) MsgWaitForMultipleObjects(0, nullptr, FALSE, 8, QS_MOUSE | QS_KEY | QS_PAINT);
  // The asynchronous state is the physical buttons': with swapped buttons the left one is VK_RBUTTON.
  const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  long buttons = 0;
  if (GetAsyncKeyState(swapped ? VK_RBUTTON : VK_LBUTTON) < 0) buttons |= kLButton;
  if (GetAsyncKeyState(swapped ? VK_LBUTTON : VK_RBUTTON) < 0) buttons |= kRButton;
  if (GetAsyncKeyState(VK_MBUTTON) < 0) buttons |= kMButton;
  if (GetAsyncKeyState(VK_SHIFT) < 0) buttons |= kShift;
  if (GetAsyncKeyState(VK_CONTROL) < 0) buttons |= kControl;
  if (GetAsyncKeyState(VK_MENU) < 0) buttons |= kAlt;
  POINT cursor{};
  GetCursorPos(&cursor);
  const bool same = buttons == lastButtons && cursor.x == lastCursor.x && cursor.y == lastCursor.y;
  unchangedPolls = same ? unchangedPolls + 1 : 0;
  lastButtons = buttons;
  lastCursor = cursor;
  return buttons;
}

void Win32Window::sleep(std::uint32_t milliseconds) {
  pumpPaints();
  Sleep(milliseconds);
}

CKeyCode keyCodeOf(WPARAM virtualKey) {
  CKeyCode key;
  switch (virtualKey) {
    case VK_BACK: key.virt = kVKeyBack; break;
    case VK_TAB: key.virt = kVKeyTab; break;
    case VK_RETURN: key.virt = kVKeyReturn; break;
    case VK_ESCAPE: key.virt = kVKeyEscape; break;
    case VK_SPACE: key.virt = kVKeySpace; key.character = ' '; break;
    case VK_END: key.virt = kVKeyEnd; break;
    case VK_HOME: key.virt = kVKeyHome; break;
    case VK_LEFT: key.virt = kVKeyLeft; break;
    case VK_UP: key.virt = kVKeyUp; break;
    case VK_RIGHT: key.virt = kVKeyRight; break;
    case VK_DOWN: key.virt = kVKeyDown; break;
    case VK_PRIOR: key.virt = kVKeyPageUp; break;
    case VK_NEXT: key.virt = kVKeyPageDown; break;
    case VK_DELETE: key.virt = kVKeyDelete; break;
    default:
      if (virtualKey >= '0' && virtualKey <= '9') key.character = static_cast<long>(virtualKey);
      else if (virtualKey >= 'A' && virtualKey <= 'Z') key.character = static_cast<long>(virtualKey - 'A' + 'a');
      break;
  }
  if (GetKeyState(VK_SHIFT) < 0) key.modifier |= kKeyModifierShift;
  if (GetKeyState(VK_CONTROL) < 0) key.modifier |= kKeyModifierControl;
  if (GetKeyState(VK_MENU) < 0) key.modifier |= kKeyModifierAlternate;
  return key;
}

}  // namespace kit::win32
