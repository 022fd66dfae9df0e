#pragma once

#include <cstddef>
#include <cstdint>

// The editor's bitmaps: resource id, width and height (frames stacked vertically).
struct ListedBitmap {
    int id;
    int width;
    int height;
};

inline constexpr ListedBitmap kListedBitmaps[] = {
    {11500, 640, 437}, {11510, 28, 40},   {11511, 28, 40},   {11512, 28, 40},   {11513, 28, 40},
    {11514, 42, 66},   {11515, 46, 48},   {11518, 26, 36},   {11520, 11, 33},   {11521, 11, 33},
    {11532, 18, 306},  {11533, 20, 306},  {11540, 26, 38},   {11543, 26, 38},   {11546, 26, 38},
    {11548, 26, 38},   {11550, 26, 38},   {11552, 26, 38},   {11554, 26, 38},   {11542, 26, 40},
    {11556, 26, 40},   {11541, 35, 1785}, {11544, 35, 1785}, {11547, 35, 1785}, {11549, 35, 1785},
    {11551, 35, 1785}, {11553, 35, 1785}, {11555, 35, 1785}, {11561, 55, 2805}, {11562, 35, 1785},
    {11580, 400, 125},
};

inline std::int32_t readInt32(const unsigned char* p)
{
    return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                     std::uint32_t{p[3]} << 24);
}

inline int readInt16(const unsigned char* p) { return p[0] | p[1] << 8; }

// What a bare DIB (BITMAPINFOHEADER and rows) says about itself.
struct DibFacts {
    int headerSize;
    int width;
    int height;
    int bitsPerPixel;
    int compression;
    std::size_t pixelBytes;  // rows padded to four bytes
};

inline DibFacts readDib(const unsigned char* dib)
{
    const int width = readInt32(dib + 4);
    const int height = readInt32(dib + 8);
    const int bits = readInt16(dib + 14);
    const std::size_t row = (static_cast<std::size_t>(width) * bits / 8 + 3) / 4 * 4;
    return {readInt32(dib), width, height, bits, readInt32(dib + 16), row * static_cast<std::size_t>(height)};
}

// The pixel at (x, y) from the top-left, as 0xRRGGBB, read straight from a 24-bit bottom-up DIB.
inline std::uint32_t dibPixel(const unsigned char* dib, int x, int y)
{
    const DibFacts facts = readDib(dib);
    const std::size_t row = (static_cast<std::size_t>(facts.width) * 3 + 3) / 4 * 4;
    const unsigned char* p = dib + facts.headerSize + row * static_cast<std::size_t>(facts.height - 1 - y) + x * 3;
    return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}
