// The one software frame buffer every view draws into: 0x00RRGGBB, row-major, top-down.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// The constructor sets the sizes so that pixels holds width * height entries; at() and row() index
// by that rule and check no bounds.
struct PixelBuffer {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  PixelBuffer() = default;
  // With either side zero or negative both become 0; pixels is declared last, so it is sized from
  // the corrected members.
  PixelBuffer(int w, int h, std::uint32_t fill = 0)
      : width(w > 0 && h > 0 ? w : 0),
        height(w > 0 && h > 0 ? h : 0),
        pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
  std::uint32_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
  const std::uint32_t* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
};

}  // namespace kit
