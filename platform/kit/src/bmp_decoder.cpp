/*
 * Turns an uncompressed 24- or 32-bit BMP, with or without its file header, into top-down
 * 0xAARRGGBB pixels. decodeBmp checks the headers, the colour masks and the extent of the pixel
 * data in that order, and only then allocates and reads pixels. Input it does not accept gives an
 * empty DecodedImage.
 */
#include "kit/bmp_decoder.h"

#include <cstddef>
#include <cstdint>

namespace kit {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;

// Builds the little-endian number byte by byte, so alignment does not matter. The caller must have
// checked that the bytes exist.
std::uint32_t readU32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}
std::uint16_t readU16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// These headers all begin with the same 40-byte layout, which decodeBmp reads at fixed positions.
bool isKnownInfoHeader(std::uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

}  // namespace

DecodedImage decodeBmp(std::span<const std::uint8_t> bytes) {
  const bool hasFileHeader = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
  const std::size_t headerAt = hasFileHeader ? kFileHeaderSize : 0;
  if (bytes.size() < headerAt + 40) return {};

  const std::uint32_t headerSize = readU32(bytes, headerAt);
  if (!isKnownInfoHeader(headerSize) || bytes.size() < headerAt + headerSize) return {};

  const std::int32_t width = static_cast<std::int32_t>(readU32(bytes, headerAt + 4));
  const std::int32_t rawHeight = static_cast<std::int32_t>(readU32(bytes, headerAt + 8));
  const std::uint16_t planes = readU16(bytes, headerAt + 12);
  const std::uint16_t bitsPerPixel = readU16(bytes, headerAt + 14);
  const std::uint32_t compression = readU32(bytes, headerAt + 16);
  const std::uint32_t coloursUsed = readU32(bytes, headerAt + 32);

  // A negative height marks rows stored from the top down. INT32_MIN is refused because its
  // magnitude does not fit the int height of the result.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || planes != 1) return {};
  if (bitsPerPixel != 24 && bitsPerPixel != 32) return {};
  const bool topDown = rawHeight < 0;
  const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;

  // Colour masks: after a 40-byte header they follow it, in larger headers they are part of it.
  std::size_t masksSize = 0;
  if (compression == kBitFields) {
    if (bitsPerPixel != 32) return {};
    masksSize = headerSize == 40 ? 12 : 0;
    if (bytes.size() < headerAt + headerSize + masksSize) return {};
    // Both layouts put the masks 40 bytes into the header; only the byte order that the pixel loop
    // reads is accepted.
    const std::size_t masksAt = headerAt + 40;
    if (readU32(bytes, masksAt) != 0x00FF0000u || readU32(bytes, masksAt + 4) != 0x0000FF00u ||
        readU32(bytes, masksAt + 8) != 0x000000FFu)
      return {};
  } else if (compression != kRgb) {
    return {};
  }

  std::uint64_t pixelsAt = 0;
  if (hasFileHeader) {
    // The file header gives the offset from the start of the file; it may not point back into the
    // headers or masks.
    pixelsAt = readU32(bytes, 10);
    if (pixelsAt < headerAt + headerSize + masksSize) return {};
  } else {
    if (coloursUsed > 256) return {};
    // Without a file header the pixels follow the masks and colour table: 40 + 12 + 0 gives 52.
    pixelsAt = std::uint64_t{headerSize} + masksSize + std::uint64_t{coloursUsed} * 4;
  }

  const std::uint64_t bytesPerPixel = bitsPerPixel / 8u;
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and a stride of
  // 16.
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bytesPerPixel + 3u) & ~std::uint64_t{3};
  const std::uint64_t dataSize = stride * static_cast<std::uint64_t>(height);
  // Both factors are below 2^33, so the product cannot wrap; the input must hold every row.
  if (pixelsAt > bytes.size() || dataSize > bytes.size() - pixelsAt) return {};

  DecodedImage image;
  image.width = width;
  image.height = static_cast<int>(height);
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));

  bool anyAlpha = false;
  bool anyTranslucent = false;
  for (std::int64_t y = 0; y < height; ++y) {
    // Bottom-up files store the last row first, so with height 3 output row 0 comes from stored
    // row 2.
    const std::int64_t sourceRow = topDown ? y : height - 1 - y;
    const std::uint8_t* src = bytes.data() + pixelsAt + static_cast<std::uint64_t>(sourceRow) * stride;
    std::uint32_t* dst = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (std::int32_t x = 0; x < width; ++x, src += bytesPerPixel) {
      std::uint32_t alpha = 0xFF;
      if (bitsPerPixel == 32) {
        alpha = src[3];
        anyAlpha |= alpha != 0;
        anyTranslucent |= alpha != 0xFF;
      }
      // The file stores blue, green, red and then, with 32 bits, alpha; 24-bit pixels get 0xFF.
      dst[x] = (alpha << 24) | (std::uint32_t{src[2]} << 16) | (std::uint32_t{src[1]} << 8) | src[0];
    }
  }

  // Many writers leave the fourth byte of 32-bit pixels at zero: such a picture is opaque.
  if (bitsPerPixel == 32 && !anyAlpha) {
    for (std::uint32_t& p : image.pixels) p |= 0xFF000000u;
  }
  // A picture whose alpha bytes are all 0xFF, or all zero, counts as opaque.
  image.hasAlpha = bitsPerPixel == 32 && anyAlpha && anyTranslucent;
  return image;
}

}  // namespace kit
