/*
 * Converts frame buffer pixels to the layout of a visual and sends them to a drawable. The
 * constructor reads the channel masks once; each put then clips the area, fills a staging image by
 * word copy or pixel by pixel, and uploads it.
 */
#include "x11_pixels.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

namespace kit::x11 {

// A mask of 0x07E0 gives shift 5 and 6 bits. Zero has to return early, as the first loop would
// never find a set bit.
PixelWriter::Channel PixelWriter::channelOf(unsigned long mask) {
  Channel channel;
  if (mask == 0) return channel;
  while (!(mask & 1ul)) {
    mask >>= 1;
    ++channel.shift;
  }
  while (mask & 1ul) {
    mask >>= 1;
    ++channel.bits;
  }
  return channel;
}

PixelWriter::PixelWriter(Display* d, Visual* v, int imageDepth)
    : display(d),
      visual(v),
      depth(imageDepth),
      red(channelOf(v->red_mask)),
      green(channelOf(v->green_mask)),
      blue(channelOf(v->blue_mask)) {
  const unsigned long colourBits = v->red_mask | v->green_mask | v->blue_mask;
  // An ARGB visual takes the free bits as alpha: they must say opaque.
  if (depth == 32) opaque = 0xFFFFFFFFul & ~colourBits;
  // Lets put copy whole words instead of converting each pixel.
  plainLayout = v->red_mask == 0xFF0000ul && v->green_mask == 0xFF00ul && v->blue_mask == 0xFFul &&
                ImageByteOrder(display) == LSBFirst;
}

// Narrow channels keep the high bits of each 8-bit value, wide ones are filled up with zeros. In a
// 5-6-5 visual 0xFF8040 gives 0x1F << 11, 0x20 << 5 and 0x08, together 0xFC08.
unsigned long PixelWriter::pixelOf(std::uint32_t rgb) const {
  const auto scale = [](std::uint32_t value8, const Channel& channel) -> unsigned long {
    if (channel.bits == 0) return 0;
    const unsigned long value = channel.bits >= 8 ? (static_cast<unsigned long>(value8) << (channel.bits - 8))
                                                  : (value8 >> (8 - channel.bits));
    return value << channel.shift;
  };
  return opaque | scale((rgb >> 16) & 0xFFu, red) | scale((rgb >> 8) & 0xFFu, green) | scale(rgb & 0xFFu, blue);
}

void PixelWriter::put(Drawable drawable, GC gc, const PixelBuffer& pixels, const CRect& requested, int destX,
                      int destY) {
  CRect area = requested;
  area.bound(CRect(0, 0, pixels.width, pixels.height));
  if (area.isEmpty()) return;
  const int w = area.width();
  const int h = area.height();
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
  if (!image) return;
  const std::size_t words = (static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(h) + 3) / 4;
  // The buffer is a member so that its capacity serves the next put. Its 32-bit elements keep the
  // rows aligned for the word copies below.
  staging.resize(words);
  image->data = reinterpret_cast<char*>(staging.data());
  if (image->bits_per_pixel == 32 && plainLayout) {
    for (int y = 0; y < h; ++y) {
      auto* out = reinterpret_cast<std::uint32_t*>(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
      const std::uint32_t* in = pixels.row(area.top + y) + area.left;
      if (opaque == 0) {
        std::memcpy(out, in, static_cast<std::size_t>(w) * 4);
      } else {
        const auto alpha = static_cast<std::uint32_t>(opaque);
        std::transform(in, in + w, out, [alpha](std::uint32_t p) { return p | alpha; });
      }
    }
  } else {
    // XPutPixel handles the image's pixel size and byte order, so this path fits the layouts the
    // word copy cannot.
    for (int y = 0; y < h; ++y) {
      const std::uint32_t* in = pixels.row(area.top + y) + area.left;
      for (int x = 0; x < w; ++x) XPutPixel(image, x, y, pixelOf(in[x]));
    }
  }
  XPutImage(display, drawable, gc, image, 0, 0, destX, destY, static_cast<unsigned>(w), static_cast<unsigned>(h));
  image->data = nullptr;  // staging's, not Xlib's to free
  XDestroyImage(image);
}

}  // namespace kit::x11
