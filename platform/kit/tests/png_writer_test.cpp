/*
 * Checks the PNG encoder from the inside out: its two checksums against known values, then the
 * chunk layout of an encoded picture, and, when built with libpng, every pixel as that library
 * decodes it. The layout test recomputes chunk checksums with kit::crc32 itself, so it leans on
 * the first test to show that function is right.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kit/png_writer.h"

#if KIT_TESTS_WITH_LIBPNG
#include <png.h>
#endif

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Reads a big-endian number, as PNG stores them. The caller must make sure that four bytes exist
// from at onwards.
std::uint32_t readU32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

TEST(PngWriter, ChecksumsMatchTheirReferenceValues) {
  EXPECT_EQ(kit::crc32(bytesOf("123456789")), 0xCBF43926u);
  EXPECT_EQ(kit::adler32(bytesOf("Wikipedia")), 0x11E60398u);
}

// Large enough for several stored deflate blocks of at most 65535 bytes.
kit::PixelBuffer testPicture() {
  // At three bytes a pixel this is 72000 bytes, more than one block holds.
  kit::PixelBuffer image(200, 120);
  // Red differs in each of the 200 columns and green in each of the 120 rows, so no two pixels are
  // alike and a misplaced one shows.
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      image.row(y)[x] = static_cast<std::uint32_t>(((x * 7) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | ((x + y) & 0xFF));
  return image;
}

TEST(PngWriter, WritesSignatureHeaderAndCheckedChunks) {
  const std::vector<std::uint8_t> png = kit::encodePng(testPicture());
  // 33 bytes are the signature (8) and a whole IHDR chunk (25), which keeps the fixed reads at 16
  // and 20 in bounds.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
            (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  std::size_t at = 8;
  std::vector<std::string> types;
  while (at + 12 <= png.size()) {
    const std::uint32_t length = readU32(png, at);
    // Checked before the type and checksum are read, so a wrong length cannot lead past the end.
    ASSERT_LE(at + 12 + length, png.size());
    types.emplace_back(png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    // The checksum covers type and data but not the length field, hence length + 4 bytes from at +
    // 4.
    const std::uint32_t crc = kit::crc32(std::span(png).subspan(at + 4, length + 4));
    EXPECT_EQ(readU32(png, at + 8 + length), crc) << types.back();
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(readU32(png, 16), 200u);
  EXPECT_EQ(readU32(png, 20), 120u);
}

#if KIT_TESTS_WITH_LIBPNG
TEST(PngWriter, LibpngReadsBackEveryPixel) {
  const kit::PixelBuffer picture = testPicture();
  const std::vector<std::uint8_t> png = kit::encodePng(picture);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
  // Set between the two read calls, this makes libpng deliver three bytes a pixel; PNG_IMAGE_SIZE
  // depends on it too.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  ASSERT_EQ(image.width, 200u);
  ASSERT_EQ(image.height, 120u);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) {
      const std::size_t i = static_cast<std::size_t>((y * 200 + x) * 3);
      const std::uint32_t p = (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
      ASSERT_EQ(p, picture.at(x, y)) << x << "," << y;
    }
}
#endif

}  // namespace
