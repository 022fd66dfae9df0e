// The harness on a native X server: an X11 host window, XGetImage pictures, xdotool run
// as a child process and the pointer seen through a connection of the harness's own.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>
#include <thread>

#include "input_impl.h"
#include "realwindow/harness.h"

extern char** environ;

namespace realwindow {
namespace {

constexpr int kHostX = 40;
constexpr int kHostY = 30;

// The null name takes the server from the DISPLAY variable. The result may be null, which each
// caller checks.
Display* openDisplay() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) std::fprintf(stderr, "realwindow: no X display (run the test through run-in-xvfb.sh)\n");
  return display;
}

// Counts the zero bits below a colour mask: 0xFF0000 gives 16. The test for zero ends the loop for
// an empty mask, which would otherwise never reach a set bit.
int shiftOf(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1ul)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

kit::PixelBuffer grab(Display* display, Drawable drawable, int width, int height) {
  kit::PixelBuffer picture(width, height);
  // A window must be mapped and lie wholly on the screen here, or the server answers with
  // BadMatch, which Xlib's default handler ends the program on.
  XImage* image = XGetImage(display, drawable, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (!image) return picture;
  const int redShift = shiftOf(image->red_mask);
  const int greenShift = shiftOf(image->green_mask);
  const int blueShift = shiftOf(image->blue_mask);
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = picture.row(y);
    for (int x = 0; x < width; ++x) {
      // The masks say where the server keeps each channel, and the result is 0xRRGGBB whatever its
      // order. With a red mask of 0xFF, a red of 0xC8 sits in the lowest byte and moves up to
      // 0xC80000.
      const unsigned long p = XGetPixel(image, x, y);
      // 8 bits a channel on the servers we test with.
      row[x] = static_cast<std::uint32_t>((((p & image->red_mask) >> redShift) << 16) |
                                          (((p & image->green_mask) >> greenShift) << 8) |
                                          ((p & image->blue_mask) >> blueShift));
    }
  }
  XDestroyImage(image);
  return picture;
}

}  // namespace

struct HostWindow::Impl {
  Display* display = nullptr;
  Window window = 0;
  int width = 0;
  int height = 0;
};

HostWindow::HostWindow(int width, int height, const char* title) : impl(std::make_unique<Impl>()) {
  impl->width = width;
  impl->height = height;
  impl->display = openDisplay();
  // Without a display the window stays 0, so isOpen is false and picture returns an empty buffer.
  if (!impl->display) return;
  Display* display = impl->display;
  const int screen = DefaultScreen(display);
  impl->window = XCreateSimpleWindow(display, RootWindow(display, screen), kHostX, kHostY, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 0, BlackPixel(display, screen),
                                     0x505050ul);
  XStoreName(display, impl->window, title);
  // Must come before the window is mapped: the server sends MapNotify only to clients that have
  // already asked for it.
  XSelectInput(display, impl->window, StructureNotifyMask);
  XMapWindow(display, impl->window);
  const auto deadline = std::chrono::steady_clock::now() + kWindowSystemPatience;
  for (;;) {
    XEvent event;
    // Does not block, and flushes pending requests when it finds nothing, so the map request
    // really goes out while this loop polls.
    if (XCheckTypedWindowEvent(display, impl->window, MapNotify, &event)) break;
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "realwindow: the host window was not mapped in time\n");
      XDestroyWindow(display, impl->window);
      impl->window = 0;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Waits until the server has handled everything sent so far, so xdotool and the harness's other
  // connection find the window in its final state.
  XSync(display, False);
}

HostWindow::~HostWindow() {
  if (!impl->display) return;
  if (impl->window) XDestroyWindow(impl->display, impl->window);
  XCloseDisplay(impl->display);
}

bool HostWindow::isOpen() const { return impl->window != 0; }

// A window id is a number and not an address; it only travels in a pointer. focusTwoBelow and
// setFocus turn it back the same way.
void* HostWindow::parentPointer() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(impl->window)); }

// Needs an open host, since the display and window go to Xlib as they are.
Point HostWindow::toScreen(int x, int y) const {
  int rootX = 0;
  int rootY = 0;
  Window child = 0;
  XTranslateCoordinates(impl->display, impl->window, DefaultRootWindow(impl->display), x, y, &rootX, &rootY, &child);
  return Point{rootX, rootY};
}

// Here idle runs in every round and idleMs is the sleep between rounds, so it also sets how often
// done is tested. A wait can overrun its timeout by about one such sleep.
bool HostWindow::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                          const std::function<void()>& idle, int idleMs) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The host's own events: nothing to do but keep the queue short.
    while (impl->display && XPending(impl->display) > 0) {
      XEvent event;
      XNextEvent(impl->display, &event);
    }
    if (idle) idle();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(idleMs));
  }
}

void HostWindow::runFor(std::chrono::milliseconds duration, const std::function<void()>& idle) {
  runUntil([] { return false; }, duration, idle);
}

kit::PixelBuffer HostWindow::picture() const {
  if (!impl->window) return kit::PixelBuffer();
  return grab(impl->display, impl->window, impl->width, impl->height);
}

// XQueryTree lists children from bottom to top, so with several of them this measures the lowest.
// With none, the default Size is returned.
Size HostWindow::childSize() const {
  if (!impl->window) return Size();
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Size size;
  if (XQueryTree(impl->display, impl->window, &root, &parent, &children, &count) && count > 0) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(impl->display, children[0], &attributes)) size = Size{attributes.width, attributes.height};
  }
  // Xlib allocates the list, so it is freed here whether or not the attributes could be read.
  if (children) XFree(children);
  return size;
}

// Covers all threads of this process but not its child processes, so the xdotool runs are not
// counted. 1 s and 500,000 microseconds give 1.5.
double processSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Opens a connection for this one picture, so it works with no host window.
kit::PixelBuffer screenPicture() {
  Display* display = openDisplay();
  if (!display) return kit::PixelBuffer();
  const int screen = DefaultScreen(display);
  kit::PixelBuffer picture =
      grab(display, RootWindow(display, screen), DisplayWidth(display, screen), DisplayHeight(display, screen));
  XCloseDisplay(display);
  return picture;
}

// Holds a connection apart from the host window's, so a Person's thread does not share one with
// the thread that pumps the host. It opens at the first query and stays open until InputPlatform
// is destroyed.
struct InputPlatform::State {
  Display* display = nullptr;
  unsigned int query() {
    if (!display) display = XOpenDisplay(nullptr);
    if (!display) return 0;
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    // One call brings both answers: the pointer's place goes to rootX and rootY, and the mask
    // holds buttons and modifiers together. Without a display the mask is 0 and the place keeps
    // its last values.
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
    return mask;
  }
  int rootX = 0;
  int rootY = 0;
};

InputPlatform::InputPlatform() : state(new State) {}

InputPlatform::~InputPlatform() {
  if (state->display) XCloseDisplay(state->display);
  delete state;
}

// The words go straight to the program without a shell, so spaces and quotes need no escaping. At
// least one argument is needed, because the error text names the first.
bool InputPlatform::runXdotool(const std::vector<std::string>& arguments, std::string& error) {
  std::vector<std::string> words{"xdotool"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings in words, so words must not change until the process has been
  // started.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) {
    error = "xdotool could not be started";
    return false;
  }
  int status = 0;
  // Waiting also reaps the child, so no zombie stays behind. An end by signal counts as failure,
  // just as a nonzero exit status does.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "xdotool failed: " + words[1];
    return false;
  }
  return true;
}

bool InputPlatform::pointerAt(Point where) {
  // Called to refresh rootX and rootY; its mask is not needed.
  state->query();
  return state->rootX == where.x && state->rootY == where.y;
}

bool InputPlatform::buttonDown(int button) {
  const unsigned int mask = state->query();
  // Any other button number gives no bit and so reads as up.
  const unsigned int bit = button == 1 ? Button1Mask : button == 2 ? Button2Mask : button == 3 ? Button3Mask : 0;
  return (mask & bit) != 0;
}

bool InputPlatform::modifierDown(const std::string& key, bool& known) {
  unsigned int bit = 0;
  if (key == "shift") bit = ShiftMask;
  else if (key == "ctrl") bit = ControlMask;
  else if (key == "alt") bit = Mod1Mask;
  known = bit != 0;
  return known && (state->query() & bit) != 0;
}

}  // namespace realwindow

namespace realwindow {

// True when the focused window's grandparent is the host: the edit box, a frame around it, then
// the host.
bool InputPlatform::focusTwoBelow(void* host) {
  // Called only to open the connection if this is its first use.
  state->query();
  if (!state->display) return false;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(state->display, &focus, &revert);
  const auto parentOf = [&](Window window) -> Window {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // The focus can be None or PointerRoot, the values 0 and 1, which are not windows; asking for
    // their parent would raise an X error. The 0 returned here also stops the climb in the caller.
    if (window <= PointerRoot || !XQueryTree(state->display, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    return parent;
  };
  const Window frame = parentOf(focus);
  return frame && parentOf(frame) == static_cast<Window>(reinterpret_cast<std::uintptr_t>(host));
}

bool InputPlatform::setFocus(void* window) {
  state->query();
  if (!state->display) return false;
  // The window must be viewable, or the server answers with an error. If it later goes away, the
  // focus falls back to whatever is under the pointer.
  XSetInputFocus(state->display, static_cast<Window>(reinterpret_cast<std::uintptr_t>(window)), RevertToPointerRoot,
                 CurrentTime);
  // Makes sure the server has handled the change before the caller sends keys through xdotool,
  // which uses another connection.
  XSync(state->display, False);
  return true;
}

std::optional<MenuWindow> InputPlatform::openMenu() {
  state->query();
  Display* display = state->display;
  if (!display) return std::nullopt;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return std::nullopt;
  // Children come bottom to top, so the walk goes backwards: a count of 3 visits 2, 1, 0 and stops
  // at the first match. They sit directly on the root, so their places are screen coordinates. The
  // entries stay empty, since the server knows nothing of what is drawn inside a menu.
  std::optional<MenuWindow> menu;
  // The topmost mapped override-redirect window: what a drawn popup menu is.
  for (unsigned int i = count; i-- > 0 && !menu;) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) && attributes.override_redirect &&
        attributes.map_state == IsViewable)
      menu = MenuWindow{Rect{attributes.x, attributes.y, attributes.x + attributes.width, attributes.y + attributes.height}, {}};
  }
  if (children) XFree(children);
  return menu;
}

}  // namespace realwindow
