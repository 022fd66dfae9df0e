// The harness under Wine: a Win32 host window, pictures read back from its device context,
// and xdotool started as a Unix process (Wine runs those), whose end is seen through a
// file it leaves, since Wine gives no usable handle for such a process.
#include <windows.h>

#include <cstdio>
#include <thread>

#include "input_impl.h"
#include "realwindow/harness.h"

namespace realwindow {
namespace {

constexpr int kHostX = 60;
constexpr int kHostY = 40;
constexpr char kHostClass[] = "RealWindowHostWndClass";

// Default handling is enough: it erases the client area with the class brush, which gives the host
// its plain fill.
LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Handles what is queued and returns without waiting. The null window means messages for every
// window of this thread, child windows made on it included.
void pumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Copies the source into a bitmap whose memory can be read directly. If the memory context or
// bitmap cannot be made, the picture comes back as it was constructed.
kit::PixelBuffer readBack(HDC source, int width, int height) {
  kit::PixelBuffer picture(width, height);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, as the frame buffer
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(source);
  HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (memory && section && bits) {
    HGDIOBJ old = SelectObject(memory, section);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    // GDI may batch drawing calls, so the copy must be flushed before the bits are read through
    // the pointer.
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // Rows of 32-bit pixels have no padding, so one index covers the whole bitmap. The unused top
    // byte is cleared so that it cannot make two equal pictures differ.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = pixels[i] & 0xFFFFFFu;
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(memory, old);
  }
  if (section) DeleteObject(section);
  if (memory) DeleteDC(memory);
  return picture;
}

}  // namespace

struct HostWindow::Impl {
  HWND window = nullptr;
  int width = 0;
  int height = 0;
};

HostWindow::HostWindow(int width, int height, const char* title) : impl(std::make_unique<Impl>()) {
  impl->width = width;
  impl->height = height;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass{};
  // A window class is registered once for the process; a second host finds it here and reuses it.
  if (!GetClassInfoA(instance, kHostClass, &windowClass)) {
    windowClass.lpfnWndProc = hostProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // This colour must match kHostFill, which runUntilPainted takes to mean that nothing has
    // painted yet.
    windowClass.hbrBackground = CreateSolidBrush(RGB(80, 80, 80));
    windowClass.lpszClassName = kHostClass;
    RegisterClassA(&windowClass);
  }
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT frame{0, 0, width, height};
  // Grows the rectangle so that the client area, not the outer window, has the requested size.
  // Left and top go negative: with a 3 pixel border, left is -3 and right is width + 3, hence the
  // subtraction for an outer width of width + 6.
  AdjustWindowRect(&frame, style, FALSE);
  impl->window = CreateWindowExA(0, kHostClass, title, style, kHostX, kHostY, frame.right - frame.left,
                                 frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  if (!impl->window) {
    std::fprintf(stderr, "realwindow: the host window could not be created (error %lu)\n", GetLastError());
    return;
  }
  ShowWindow(impl->window, SW_SHOWNORMAL);
  UpdateWindow(impl->window);
  SetForegroundWindow(impl->window);
  // Gives the messages caused by showing and activating the window time to be handled before the
  // caller uses it.
  runFor(std::chrono::milliseconds(100));
}

HostWindow::~HostWindow() {
  if (impl->window) DestroyWindow(impl->window);
  pumpMessages();
}

bool HostWindow::isOpen() const { return impl->window != nullptr; }

void* HostWindow::parentPointer() const { return impl->window; }

Point HostWindow::toScreen(int x, int y) const {
  POINT point{x, y};
  ClientToScreen(impl->window, &point);
  return Point{point.x, point.y};
}

// Each round pumps, runs idle if it is due, tests done and only then looks at the clock, so done
// is tried at least once even with a zero timeout. It must run on the thread that created the
// window, since messages are queued per thread.
bool HostWindow::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                          const std::function<void()>& idle, int idleMs) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto nextIdle = std::chrono::steady_clock::now();
  for (;;) {
    pumpMessages();
    // The host's editor timer.
    if (idle && std::chrono::steady_clock::now() >= nextIdle) {
      idle();
      // Counted from the end of idle, so a slow call delays the next one instead of making calls
      // pile up.
      nextIdle = std::chrono::steady_clock::now() + std::chrono::milliseconds(idleMs);
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Sleeps until a message arrives or 5 ms pass, so done is still polled when the queue stays
    // quiet.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

void HostWindow::runFor(std::chrono::milliseconds duration, const std::function<void()>& idle) {
  runUntil([] { return false; }, duration, idle);
}

kit::PixelBuffer HostWindow::picture() const {
  if (!impl->window) return kit::PixelBuffer();
  HDC dc = GetDC(impl->window);
  kit::PixelBuffer picture = readBack(dc, impl->width, impl->height);
  ReleaseDC(impl->window, dc);
  return picture;
}

Size HostWindow::childSize() const {
  HWND child = impl->window ? GetWindow(impl->window, GW_CHILD) : nullptr;
  RECT rect{};
  if (!child || !GetClientRect(child, &rect)) return Size();
  return Size{rect.right - rect.left, rect.bottom - rect.top};
}

// Processor time of the whole process, kernel and user together. The two halves of a FILETIME join
// into a count of 100 ns units: 15,000,000 units times 1e-7 is 1.5 seconds.
double processSeconds() {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0.0;
  const auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
  };
  return seconds(kernel) + seconds(user);
}

kit::PixelBuffer screenPicture() {
  HDC dc = GetDC(nullptr);
  kit::PixelBuffer picture = readBack(dc, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  ReleaseDC(nullptr, dc);
  return picture;
}

struct InputPlatform::State {
  unsigned runs = 0;
};

InputPlatform::InputPlatform() : state(new State) {}
InputPlatform::~InputPlatform() { delete state; }

// Each word is put in single quotes for the shell, inside a double-quoted command line. A quote or
// backslash in an argument would upset that nesting, so it is refused before anything starts. The
// first argument names the action in error messages, so the list must not be empty.
bool InputPlatform::runXdotool(const std::vector<std::string>& arguments, std::string& error) {
  std::string words = "xdotool";
  for (const std::string& argument : arguments) {
    if (argument.find_first_of("'\"\\") != std::string::npos) {
      error = "xdotool arguments with quotes or backslashes are not passed through Wine";
      return false;
    }
    words += " '" + argument + "'";
  }
  char name[64];
  // The process id and a running count give each run its own file, so tests side by side do not
  // read each other's result.
  std::snprintf(name, sizeof name, "realwindow-%lu-%u.done", GetCurrentProcessId(), ++state->runs);
  const std::string unixDone = std::string("/tmp/") + name;
  // Wine maps drive Z: to the Unix root by default, so both names mean the same file: the shell
  // writes one, this code reads the other.
  const std::string windowsDone = std::string("Z:\\tmp\\") + name;
  // A file left by an earlier process with the same id would otherwise be read as this run's
  // result.
  DeleteFileA(windowsDone.c_str());
  std::string command = "/bin/sh -c \"" + words + "; echo $? >" + unixDone + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    error = "xdotool could not be started through Wine (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  if (process.hThread) CloseHandle(process.hThread);
  if (process.hProcess) CloseHandle(process.hProcess);
  const auto deadline = std::chrono::steady_clock::now() + kWindowSystemPatience;
  for (;;) {
    if (FILE* file = std::fopen(windowsDone.c_str(), "r")) {
      int status = -1;
      const int read = std::fscanf(file, "%d", &status);
      std::fclose(file);
      // The shell creates the file before echo fills it, so an open can succeed with no number
      // inside yet. That round counts as not finished and is tried again.
      if (read == 1) {
        DeleteFileA(windowsDone.c_str());
        if (status == 0) return true;
        error = "xdotool failed: " + arguments.front();
        return false;
      }
    }
    if (std::chrono::steady_clock::now() > deadline) {
      error = "xdotool did not finish in time: " + arguments.front();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool InputPlatform::pointerAt(Point where) {
  POINT point{};
  return GetCursorPos(&point) && point.x == where.x && point.y == where.y;
}

// The high bit of GetAsyncKeyState means down at this moment. A button other than 1, 2 or 3 has no
// key and reads as up.
bool InputPlatform::buttonDown(int button) {
  // Physical buttons, as xdotool presses them.
  const int key = button == 1 ? VK_LBUTTON : button == 2 ? VK_MBUTTON : button == 3 ? VK_RBUTTON : 0;
  return key && (GetAsyncKeyState(key) & 0x8000) != 0;
}

// known tells the caller whether the answer means anything: false with known unset is a key that
// is not tracked here, not one that is up.
bool InputPlatform::modifierDown(const std::string& key, bool& known) {
  int code = 0;
  if (key == "shift") code = VK_SHIFT;
  else if (key == "ctrl") code = VK_CONTROL;
  else if (key == "alt") code = VK_MENU;
  known = code != 0;
  return known && (GetAsyncKeyState(code) & 0x8000) != 0;
}

}  // namespace realwindow

namespace realwindow {

bool InputPlatform::focusTwoBelow(void* host) {
  const auto hostWindow = static_cast<HWND>(host);
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // Focus belongs to a thread's input state, so the host's thread is asked by id; the caller may
  // be on a Person's thread, where GetFocus would not see it.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(hostWindow, nullptr), &info) || !info.hwndFocus) return false;
  const HWND frame = GetParent(info.hwndFocus);
  return frame && GetParent(frame) == hostWindow;
}

// Moving the focus is not offered under Wine, so Input::focusWindow reports its error here.
bool InputPlatform::setFocus(void*) { return false; }

std::optional<MenuWindow> InputPlatform::openMenu() {
  // The system's popup menu class; its menu handle gives the entries' places.
  constexpr UINT kGetMenuHandle = 0x01E1;  // MN_GETHMENU
  HWND window = FindWindowA("#32768", nullptr);
  if (!window || !IsWindowVisible(window)) return std::nullopt;
  MenuWindow menu;
  RECT frame{};
  GetWindowRect(window, &frame);
  menu.frame = Rect{frame.left, frame.top, frame.right, frame.bottom};
  // SendMessage waits for the answer, so the thread that owns the menu must be handling messages,
  // as it does while the menu is open.
  const auto handle = reinterpret_cast<HMENU>(SendMessageA(window, kGetMenuHandle, 0, 0));
  const int count = handle ? GetMenuItemCount(handle) : 0;
  for (int i = 0; i < count; ++i) {
    RECT item{};
    // With a null window the call finds the popup's own window and gives screen coordinates. A
    // failure ends the list but keeps the entries read so far.
    if (!GetMenuItemRect(nullptr, handle, static_cast<UINT>(i), &item)) break;
    menu.items.push_back(Rect{item.left, item.top, item.right, item.bottom});
  }
  return menu;
}

}  // namespace realwindow
