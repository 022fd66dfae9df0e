/*
 * Plays a user's mouse and keyboard on the real window system and decides when a host window has
 * finished painting. Mouse actions and held keys run xdotool, then poll InputPlatform until the
 * new state can be seen, so the next action does not overtake the last; key and type rest on
 * xdotool's exit alone. A step that fails leaves its reason in the Input's shared error string.
 * Person runs such steps on a second thread, which leaves the test's own thread able to pump the
 * host window, and join hands over the failure.
 */
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <utility>

#include "input_impl.h"
#include "kit/png_writer.h"
#include "realwindow/harness.h"

namespace realwindow {

namespace {
// The host window's own fill, RGB(80, 80, 80), where nothing has painted yet.
constexpr std::uint32_t kHostFill = 0x505050u;
}  // namespace

// Asks for two equal pictures in a row, so a frame caught half drawn does not pass; the first
// round cannot succeed because last starts empty. The chosen point must also have left the host's
// fill, or an untouched window would count as steady.
bool HostWindow::runUntilPainted(const std::function<void()>& idle, Point painted, std::chrono::milliseconds timeout) {
  kit::PixelBuffer last;
  return runUntil(
      [&] {
        kit::PixelBuffer now = picture();
        const bool done = !now.pixels.empty() && now.pixels == last.pixels &&
                          (now.at(painted.x, painted.y) & 0xFFFFFFu) != kHostFill;
        last = std::move(now);
        return done;
      },
      timeout, idle);
}

std::string savePicture(const kit::PixelBuffer& picture, const std::string& name) {
  const char* folder = std::getenv("REALWINDOW_PICTURES");
  std::string path = folder && *folder ? std::string(folder) + "/" + name : name;
  return kit::writePng(picture, path) ? path : std::string();
}

struct Input::Impl {
  InputPlatform platform;
};

Input::Input() : impl(std::make_unique<Impl>()) {}
Input::~Input() = default;

// The condition is tried before the clock, so one that already holds succeeds at once. Only a
// timeout writes error.
bool Input::waitFor(const std::function<bool()>& condition, const std::string& what) {
  const auto deadline = std::chrono::steady_clock::now() + kWindowSystemPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      error = "the window system did not show " + what + " within " + std::to_string(kWindowSystemPatience.count()) + " s";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool Input::moveTo(Point where) {
  return impl->platform.runXdotool({"mousemove", std::to_string(where.x), std::to_string(where.y)}, error) &&
         waitFor([&] { return impl->platform.pointerAt(where); },
                 "the pointer at " + std::to_string(where.x) + "," + std::to_string(where.y));
}

bool Input::press(int button) {
  return impl->platform.runXdotool({"mousedown", std::to_string(button)}, error) &&
         waitFor([&] { return impl->platform.buttonDown(button); }, "button " + std::to_string(button) + " down");
}

bool Input::release(int button) {
  return impl->platform.runXdotool({"mouseup", std::to_string(button)}, error) &&
         waitFor([&] { return !impl->platform.buttonDown(button); }, "button " + std::to_string(button) + " up");
}

bool Input::click(Point where, int button) { return moveTo(where) && press(button) && release(button); }

bool Input::drag(Point from, Point to, int steps, std::chrono::milliseconds pause) {
  if (!moveTo(from) || !press(1)) return false;
  std::this_thread::sleep_for(pause);
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing keeps the path even and ends exactly on the target: x from 10 to
    // 20 in 4 steps gives 12, 15, 17, 20.
    const Point step{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
    if (!moveTo(step)) {
      // The button is still down here. releaseAll discards its own message, so the reason from
      // moveTo survives.
      releaseAll();
      return false;
    }
    std::this_thread::sleep_for(pause);
  }
  return release(1);
}

// modifierDown runs first and sets known. A key it cannot observe therefore ends the wait at once
// instead of timing out.
bool Input::keyDown(const std::string& key) {
  bool known = false;
  return impl->platform.runXdotool({"keydown", key}, error) &&
         waitFor([&] { return impl->platform.modifierDown(key, known) || !known; }, key + " down");
}

bool Input::keyUp(const std::string& key) {
  bool known = false;
  return impl->platform.runXdotool({"keyup", key}, error) &&
         waitFor([&] { return !impl->platform.modifierDown(key, known) || !known; }, key + " up");
}

bool Input::key(const std::string& key) { return impl->platform.runXdotool({"key", key}, error); }

bool Input::type(const std::string& text) {
  return impl->platform.runXdotool({"type", "--delay", "12", text}, error);
}

bool Input::waitForTextEntry(const HostWindow& host) {
  return waitFor([&] { return impl->platform.focusTwoBelow(host.parentPointer()); }, "an edit box with the keyboard");
}

std::optional<MenuWindow> Input::waitForMenu() {
  std::optional<MenuWindow> menu;
  waitFor([&] { return (menu = impl->platform.openMenu()).has_value(); }, "a popup menu");
  return menu;
}

bool Input::focusWindow(void* window) {
  if (impl->platform.setFocus(window)) return true;
  error = "the keyboard focus cannot be moved here";
  return false;
}

bool Input::waitForMenuClosed() {
  return waitFor([&] { return !impl->platform.openMenu().has_value(); }, "the popup menu closed");
}

void Input::releaseAll() {
  std::string ignored;
  impl->platform.runXdotool({"mouseup", "1", "keyup", "shift", "keyup", "ctrl", "keyup", "alt"}, ignored);
}

Person::~Person() {
  if (thread.joinable()) thread.join();
}

// Joins the earlier steps first, so one thread at a time uses input. A failure stays stored until
// join takes it or a later failure replaces it.
void Person::act(std::function<bool(Input&)> steps) {
  if (thread.joinable()) thread.join();
  finished = false;
  thread = std::thread([this, steps = std::move(steps)] {
    if (!steps(input)) {
      std::lock_guard<std::mutex> lock(failureLock);
      failure = input.lastError();
      input.releaseAll();
    }
    finished = true;
  });
}

std::string Person::join() {
  if (thread.joinable()) thread.join();
  std::lock_guard<std::mutex> lock(failureLock);
  // Emptying the stored text keeps one failure from being reported again by the next join.
  return std::exchange(failure, std::string());
}

}  // namespace realwindow
