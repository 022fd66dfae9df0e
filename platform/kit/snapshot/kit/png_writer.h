// PNG snapshots of a frame buffer, for tests and tools: 8-bit RGB, stored (uncompressed)
// deflate blocks, no dependency beyond the standard library.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kit/pixel_buffer.h"

namespace kit {

std::vector<std::uint8_t> encodePng(const PixelBuffer& image);
bool writePng(const PixelBuffer& image, const std::string& path);

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
std::uint32_t adler32(std::span<const std::uint8_t> bytes);

}  // namespace kit
