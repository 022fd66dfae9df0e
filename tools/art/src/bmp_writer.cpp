/*
 * Serialises an RGB picture into the bytes of a 24-bit BMP file, held in memory. encodeBmp works
 * out the padded row size first, since both headers state totals that depend on it, then appends
 * headers and pixel rows in file order. The picture must hold width * height * 3 bytes, which
 * isn't checked.
 */
#include "bmp_writer.h"

#include <cstddef>

namespace lindrel::art {

namespace {

// Shifts instead of copying memory, so the output doesn't depend on the host's byte order: 2835
// (0x0B13) in 4 bytes becomes 13 0B 00 00.
void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> encodeBmp(const RgbImage& image)
{
    constexpr std::uint32_t kFileHeaderSize = 14;
    constexpr std::uint32_t kInfoHeaderSize = 40;
    const auto width = static_cast<std::uint32_t>(image.width);
    const auto height = static_cast<std::uint32_t>(image.height);
    // Rounds up to a multiple of four: a width of 35 takes 105 bytes and is padded to 108.
    const std::uint32_t rowSize = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = rowSize * height;
    const std::uint32_t fileSize = kFileHeaderSize + kInfoHeaderSize + pixelBytes;

    std::vector<std::uint8_t> out;
    out.reserve(fileSize);
    out.push_back('B');
    out.push_back('M');
    putLittleEndian(out, fileSize, 4);
    putLittleEndian(out, 0, 4);                                  // reserved
    putLittleEndian(out, kFileHeaderSize + kInfoHeaderSize, 4);  // offset of the pixels

    putLittleEndian(out, kInfoHeaderSize, 4);
    putLittleEndian(out, width, 4);
    putLittleEndian(out, height, 4);  // positive: bottom-up rows
    putLittleEndian(out, 1, 2);       // planes
    putLittleEndian(out, 24, 2);      // bits per pixel
    putLittleEndian(out, 0, 4);       // BI_RGB
    putLittleEndian(out, pixelBytes, 4);
    putLittleEndian(out, 2835, 4);    // 72 dpi
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 0, 4);       // colours used
    putLittleEndian(out, 0, 4);       // important colours

    // Counts down from the signed height, so a height of 0 skips the loop and leaves just the
    // headers.
    for (int y = image.height - 1; y >= 0; --y) {
        const std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y) * width * 3;
        for (std::uint32_t x = 0; x < width; ++x) {
            out.push_back(row[x * 3 + 2]);
            out.push_back(row[x * 3 + 1]);
            out.push_back(row[x * 3 + 0]);
        }
        for (std::uint32_t pad = width * 3; pad < rowSize; ++pad) out.push_back(0);
    }
    return out;
}

}  // namespace lindrel::art
