// Looks at the editor as an LV2 host shows it, on the X server in DISPLAY:
//   ui_window_check find TITLE             the id of the 640 x 437 window inside a top-level whose title starts with TITLE
//   ui_window_check compare WINDOW PNG     the window's pixels against a PNG of the same size
// Exit 0 when found or identical, 1 otherwise (with the first differing pixel), 2 on bad use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr unsigned kWidth = 640;
constexpr unsigned kHeight = 437;

Window findEditor(Display* display, Window window, bool insideTitle, const char* title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    insideTitle = insideTitle || std::strncmp(name, title, std::strlen(title)) == 0;  // jalv adds " - PRESET"
    XFree(name);
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes attributes;
      // The innermost window of the editor's size: the kit's own.
      if (insideTitle && XGetWindowAttributes(display, children[i], &attributes) &&
          static_cast<unsigned>(attributes.width) == kWidth && static_cast<unsigned>(attributes.height) == kHeight &&
          attributes.map_state == IsViewable) {
        found = findEditor(display, children[i], true, title);
        if (!found) found = children[i];
      } else {
        found = findEditor(display, children[i], insideTitle, title);
      }
    }
    if (children) XFree(children);
  }
  return found;
}

int compare(Display* display, Window window, const char* pngPath) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(pngPath);
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "ui_window_check: cannot read %s\n", pngPath);
    return 2;
  }
  cairo_surface_flush(png);
  const int width = cairo_image_surface_get_width(png), height = cairo_image_surface_get_height(png);
  XImage* image = XGetImage(display, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
  if (!image || width != static_cast<int>(kWidth) || height != static_cast<int>(kHeight)) {
    std::fprintf(stderr, "ui_window_check: the window or the PNG is not %ux%u\n", kWidth, kHeight);
    return 1;
  }
  const unsigned char* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  long differing = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) {
      const unsigned long shown = XGetPixel(image, x, y) & 0xFFFFFFu;
      if (shown != (row[x] & 0xFFFFFFu)) {
        if (differing++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    }
  }
  XDestroyImage(image);
  cairo_surface_destroy(png);
  if (differing == 0) return 0;
  std::fprintf(stderr, "ui_window_check: %ld pixels differ from %s, the first at (%d, %d)\n", differing, pngPath,
               firstX, firstY);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (std::strcmp(argv[1], "find") == 0 ? argc != 3 : argc != 4 || std::strcmp(argv[1], "compare") != 0)) {
    std::fprintf(stderr, "usage: ui_window_check find TITLE | compare WINDOW PNG\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "ui_window_check: no X display\n");
    return 2;
  }
  int status = 1;
  if (std::strcmp(argv[1], "find") == 0) {
    if (const Window found = findEditor(display, DefaultRootWindow(display), false, argv[2])) {
      std::printf("%lu\n", found);
      status = 0;
    }
  } else {
    status = compare(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)), argv[3]);
  }
  XCloseDisplay(display);
  return status;
}
