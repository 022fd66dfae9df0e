#pragma once

#include <cstdint>
#include <vector>

namespace lindrel::art {

// An RGB picture, rows top to bottom, three bytes per pixel in R, G, B order.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// An uncompressed 24-bit Windows bitmap file: file header, BITMAPINFOHEADER, rows bottom-up in
// B, G, R order, each padded to a multiple of four bytes.
std::vector<std::uint8_t> encodeBmp(const RgbImage& image);

}  // namespace lindrel::art
