// Uncompressed BMP decoding, with or without the 14-byte file header (a Windows bitmap
// resource is the bare device-independent bitmap). 24 and 32 bits per pixel, either row order.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kit {

struct DecodedImage {
  int width = 0;
  int height = 0;
  // True when the picture carries a real alpha channel (32-bit with some alpha below 255).
  bool hasAlpha = false;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, row-major, top-down

  bool empty() const { return width == 0 || height == 0; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// Anything malformed, truncated or of an unsupported kind gives an empty 0 x 0 image.
// Nothing is allocated before the input is known to hold every pixel row.
DecodedImage decodeBmp(std::span<const std::uint8_t> bytes);

}  // namespace kit
