// Real windows for tests: a host's top-level window to open an editor in, pictures of what
// the screen shows, and real input through the X server.
//
// Test programs run on a private Xvfb (run-in-xvfb.sh, which lindrel_add_realwindow_test
// puts in front of them): natively the windows are X11 ones; in the Windows build the
// program runs under Wine on that server and the windows are Win32 ones.
//
// Input is sent with xdotool, so it takes the way a person's does: the X server, then Wine's
// X11 driver or the X11 backend. Each step waits (bounded) until the window system shows
// it, so a gesture's steps arrive in order. While an editor tracks the mouse it sits in a
// loop on the window's thread, so the input comes from another thread:
//
//   realwindow::HostWindow host(300, 200);
//   ... open the frame with host.parentPointer() ...
//   std::thread person([&] { input.drag(host.toScreen(50, 60), host.toScreen(50, 20)); });
//   bool moved = host.runUntil([&] { return knobMoved; }, 5s, [&] { frame->idle(); });
//   person.join();
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/pixel_buffer.h"

namespace realwindow {

// How long the window system may take to show a step or a picture. Waits end as soon as the
// condition holds, so this only bounds a hang; it is generous for slow and sanitized machines.
inline constexpr std::chrono::seconds kWindowSystemPatience{60};

struct Point {
  int x = 0;
  int y = 0;
};

struct Size {
  int width = 0;
  int height = 0;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  Point centre() const { return Point{(left + right) / 2, (top + bottom) / 2}; }
};

// An open popup menu on the screen; its entries' places where the window system tells them.
struct MenuWindow {
  Rect frame;
  std::vector<Rect> items;
};

// A top-level window standing for the host's, at a fixed place on the screen.
class HostWindow {
public:
  HostWindow(int width, int height, const char* title = "realwindow host");
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  bool isOpen() const;
  // What a host passes with effEditOpen: the HWND, or the X11 Window id in the pointer.
  void* parentPointer() const;
  // A point of the client area on the screen, where input is sent.
  Point toScreen(int x, int y) const;

  // Serves the window system (the host's message loop on Windows) and calls idle about every
  // idleMs until done() holds or the time is up; false on time-out.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                const std::function<void()>& idle = {}, int idleMs = 20);
  // Serves the window system for a while.
  void runFor(std::chrono::milliseconds duration, const std::function<void()>& idle = {});
  // Serves the window system and idles until the window has painted: two pictures in a row are
  // the same and the host's empty fill is gone from the given point. False on time-out.
  bool runUntilPainted(const std::function<void()>& idle, Point painted = Point{2, 2},
                       std::chrono::milliseconds timeout = kWindowSystemPatience);

  // The client area as the screen shows it, child windows included.
  kit::PixelBuffer picture() const;
  // The size of the first child window (an editor's frame), zero when there is none.
  Size childSize() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

// The whole screen, popups included.
kit::PixelBuffer screenPicture();

// Processor time this process has used, user and system, in seconds.
double processSeconds();

// Writes a PNG into the folder named by REALWINDOW_PICTURES (else the current one); the path
// written, or empty on failure.
std::string savePicture(const kit::PixelBuffer& picture, const std::string& name);

// The person at the mouse and keyboard. Use it from one thread; every call answers whether
// the step reached the window system, and lastError() says why not.
class Input {
public:
  Input();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  bool moveTo(Point where);
  bool press(int button = 1);
  bool release(int button = 1);
  bool click(Point where, int button = 1);
  // Press at from, move in steps to to with a pause after each, release there.
  bool drag(Point from, Point to, int steps = 10, std::chrono::milliseconds pause = std::chrono::milliseconds(15));
  // X key names: "shift", "Return", "Escape".
  bool keyDown(const std::string& key);
  bool keyUp(const std::string& key);
  bool key(const std::string& key);
  bool type(const std::string& text);
  // Lets go of every button and modifier (after a failed step).
  void releaseAll();

  // Waits (bounded) until an editor's edit box has the keyboard: the focus on a window two
  // levels below the host's (host, frame, edit box), so that typing reaches it.
  bool waitForTextEntry(const HostWindow& host);
  // Gives the X keyboard focus to window (a HostWindow's parentPointer()), as another
  // program taking it would. Natively only: under Wine the focus is Win32's own, and this
  // answers false.
  bool focusWindow(void* window);
  // Waits (bounded) for a popup menu to be shown on the screen, or to be gone from it.
  std::optional<MenuWindow> waitForMenu();
  bool waitForMenuClosed();

  const std::string& lastError() const { return error; }

private:
  bool waitFor(const std::function<bool()>& condition, const std::string& what);

  struct Impl;
  std::unique_ptr<Impl> impl;
  std::string error;
};

// The person at the mouse acts on a thread of their own while the test's thread serves the
// window: act() starts the steps, done() tells when they have ended, join() gives why a step
// failed (empty when every step went through). A failed step lets go of every button and key.
class Person {
public:
  Person() = default;
  ~Person();
  Person(const Person&) = delete;
  Person& operator=(const Person&) = delete;

  void act(std::function<bool(Input&)> steps);
  bool done() const { return finished.load(); }
  std::string join();

private:
  Input input;
  std::thread thread;
  std::atomic<bool> finished{false};
  std::mutex failureLock;
  std::string failure;
};

}  // namespace realwindow
