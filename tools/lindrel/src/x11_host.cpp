/*
 * Starts a private Xvfb server, opens an X11 window that can hold an editor's child window, and
 * saves window contents as a PNG. PrivateXServer runs Xvfb as a child process and keeps its
 * display name, which a TopLevelWindow can open while the server lives. The window's constructor
 * returns once the window is mapped; after that closeRequested works through the pending events
 * and capture reads the pixels, both over the same connection. writePicturePng takes a Picture,
 * such as capture returns, to a file through cairo.
 */
#include "x11_host.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "response_plot.h"
#include "tool_error.h"

namespace lindrel::tool {
namespace {

// How long Xvfb may take to accept clients.
constexpr int kServerStartMs = 15000;

int lowestBit(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1ul)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// Scales one colour field of a pixel to 0..255, whatever width the mask has. With mask 0xf800 the
// field goes up to 31, so a value of 16 gives 16 * 255 / 31 = 131. An empty mask returns early, as
// the maximum would be 0 and the division undefined.
std::uint32_t channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  const unsigned long value = (pixel & mask) >> lowestBit(mask);
  const unsigned long maximum = mask >> lowestBit(mask);
  return static_cast<std::uint32_t>(value * 255ul / maximum);
}

}  // namespace

// ---------------------------------------------------------------- private server

PrivateXServer::PrivateXServer() {
  int ready[2];
  if (pipe(ready) != 0) throw ToolError("cannot start Xvfb: no pipe");
  pid_ = fork();
  if (pid_ < 0) {
    close(ready[0]);
    close(ready[1]);
    throw ToolError("cannot start Xvfb: fork failed");
  }
  if (pid_ == 0) {
    close(ready[0]);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
    const std::string fd = std::to_string(ready[1]);
    // -displayfd: the server picks a free display and writes its number once it accepts clients.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    // Reached only when execlp fails. _exit skips the exit handlers and buffered output copied
    // from the parent; the pipe then closes, and the parent sees its end with no number read.
    _exit(127);
  }
  // The parent must drop its own write end, or read would not report the end of the pipe when Xvfb
  // dies.
  close(ready[1]);
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  while (poll(&wait, 1, kServerStartMs) > 0) {
    char c = 0;
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (number.empty()) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    throw ToolError("Xvfb did not start (is the xvfb package installed?)");
  }
  display_ = ":" + number;
}

PrivateXServer::~PrivateXServer() {
  // kill with 0 or a negative number would signal a whole group of processes. Waiting after the
  // signal collects the child, so no zombie remains.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// ---------------------------------------------------------------- top-level window

struct TopLevelWindow::Impl {
  Display* display = nullptr;
  Window window = 0;
  Atom deleteWindow = 0;
  int width = 0;
  int height = 0;
  bool closed = false;
};

TopLevelWindow::TopLevelWindow(const std::string& displayName, int width, int height, const std::string& title)
    : impl_(std::make_unique<Impl>()) {
  impl_->display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (!impl_->display) {
    if (!displayName.empty()) throw ToolError("cannot open the X display " + displayName);
    const char* fromEnvironment = std::getenv("DISPLAY");
    if (fromEnvironment == nullptr || *fromEnvironment == '\0') {
      throw ToolError("no display: DISPLAY is not set; run this from a desktop session, or draw the editor into a "
                      "file with lindrel editor --png FILE");
    }
    throw ToolError(std::string("cannot open the X display ") + fromEnvironment + " (from DISPLAY)");
  }
  Display* d = impl_->display;
  impl_->width = width;
  impl_->height = height;
  const int screen = DefaultScreen(d);
  impl_->window = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, BlackPixel(d, screen), BlackPixel(d, screen));
  XStoreName(d, impl_->window, title.c_str());
  // A fixed size: the editor does not resize.
  XSizeHints* hints = XAllocSizeHints();
  if (hints) {
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(d, impl_->window, hints);
    XFree(hints);
  }
  // Asks the window manager to send a message on close instead of cutting the connection;
  // closeRequested looks for it.
  impl_->deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, impl_->window, &impl_->deleteWindow, 1);
  // The event mask must be set before mapping, otherwise the MapNotify awaited below would not
  // arrive and the loop would block.
  XSelectInput(d, impl_->window, StructureNotifyMask);
  XMapWindow(d, impl_->window);
  // Mapped before the editor's child window is made inside it.
  for (;;) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == MapNotify && event.xmap.window == impl_->window) break;
  }
}

TopLevelWindow::~TopLevelWindow() {
  if (!impl_->display) return;
  if (!impl_->closed) XDestroyWindow(impl_->display, impl_->window);
  XCloseDisplay(impl_->display);
}

// An X window is a number, carried here in the pointer's bits; the result must not be
// dereferenced.
void* TopLevelWindow::parentPointer() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(impl_->window)); }

bool TopLevelWindow::closeRequested() {
  Display* d = impl_->display;
  // XPending guards XNextEvent, which would block on an empty queue. A close message returns true
  // for that call and leaves the window standing, while a destroyed window makes later calls
  // return true as well.
  while (!impl_->closed && XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == impl_->deleteWindow) return true;
    if (event.type == DestroyNotify && event.xdestroywindow.window == impl_->window) impl_->closed = true;
  }
  return impl_->closed;
}

Picture TopLevelWindow::capture() {
  Picture picture;
  Display* d = impl_->display;
  // Waits until the server has handled the requests sent on this connection, so that drawing done
  // through it is in the image.
  XSync(d, False);
  XImage* image = XGetImage(d, impl_->window, 0, 0, static_cast<unsigned>(impl_->width),
                            static_cast<unsigned>(impl_->height), AllPlanes, ZPixmap);
  if (!image) return picture;
  picture.width = impl_->width;
  picture.height = impl_->height;
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      picture.pixels[static_cast<std::size_t>(y * picture.width + x)] =
          channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 | channel(pixel, image->blue_mask);
    }
  XDestroyImage(image);
  return picture;
}

bool writePicturePng(const Picture& picture, const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Copied row by row because cairo may pad its rows: the stride can exceed width * 4.
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride, &picture.pixels[static_cast<std::size_t>(y * picture.width)],
                static_cast<std::size_t>(picture.width) * 4);
  cairo_surface_mark_dirty(surface);
  bool written = true;
  try {
    writeSurfacePng(surface, path);
  } catch (const ToolError&) {
    written = false;
  }
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace lindrel::tool
