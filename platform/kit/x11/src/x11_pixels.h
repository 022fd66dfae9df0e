// Frame buffer pixels (0x00RRGGBB) into an X drawable of a TrueColor visual, whatever its
// channel masks and pixel size.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "kit/geometry.h"
#include "kit/pixel_buffer.h"

namespace kit::x11 {

class PixelWriter {
public:
  PixelWriter(Display* display, Visual* visual, int depth);

  // Copies area of pixels to (destX, destY) of drawable.
  void put(Drawable drawable, GC gc, const PixelBuffer& pixels, const CRect& area, int destX, int destY);

  // The pixel value of an RGB colour in this visual.
  unsigned long pixelOf(std::uint32_t rgb) const;

private:
  struct Channel {
    int shift = 0;  // of the channel's lowest bit
    int bits = 0;
  };
  static Channel channelOf(unsigned long mask);

  Display* display;
  Visual* visual;
  int depth;
  Channel red, green, blue;
  unsigned long opaque = 0;  // bits outside the colour masks, all set in a 32-bit visual
  bool plainLayout = false;  // 0x00RRGGBB as it is, 32 bits little-endian
  std::vector<std::uint32_t> staging;
};

}  // namespace kit::x11
