/*
 * Encodes tiny images with encodeBmp and checks the bytes: header fields, row order, channel order
 * and padding. One image needs row padding, the other does not.
 */
#include "bmp_writer.h"

#include <gtest/gtest.h>

namespace {

// Assembles a little-endian number from the lowest byte up, for at most four bytes.
std::uint32_t readLe(const std::vector<std::uint8_t>& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint32_t{b[at + i]} << (8 * i);
    return v;
}

}  // namespace

// Three pixels a row need 9 bytes, padded to 12; rows are stored bottom first in B, G, R order.
TEST(BmpWriter, WritesBottomUpPaddedBgrRows)
{
    lindrel::art::RgbImage image{3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9,             // top row
                                        10, 11, 12, 13, 14, 15, 16, 17, 18}};  // bottom row
    const auto bmp = lindrel::art::encodeBmp(image);

    // A 14-byte file header, a 40-byte info header and two padded rows of 12 bytes, so the pixels
    // start at offset 54.
    ASSERT_EQ(bmp.size(), 14u + 40u + 2u * 12u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(readLe(bmp, 2, 4), bmp.size());
    EXPECT_EQ(readLe(bmp, 10, 4), 54u);
    EXPECT_EQ(readLe(bmp, 14, 4), 40u);
    EXPECT_EQ(readLe(bmp, 18, 4), 3u);
    EXPECT_EQ(readLe(bmp, 22, 4), 2u);  // positive height: bottom-up
    EXPECT_EQ(readLe(bmp, 26, 2), 1u);
    EXPECT_EQ(readLe(bmp, 28, 2), 24u);
    EXPECT_EQ(readLe(bmp, 30, 4), 0u);  // uncompressed
    EXPECT_EQ(readLe(bmp, 34, 4), 24u);

    const std::vector<std::uint8_t> rows(bmp.begin() + 54, bmp.end());
    // The bottom row comes first, and its first pixel 10, 11, 12 is stored as 12, 11, 10.
    const std::vector<std::uint8_t> expected{12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0,
                                             3,  2,  1,  6,  5,  4,  9,  8,  7,  0, 0, 0};
    EXPECT_EQ(rows, expected);
}

TEST(BmpWriter, RowsOfWholeWordsNeedNoPadding)
{
    lindrel::art::RgbImage image{4, 1, std::vector<std::uint8_t>(12, 7)};
    // Four pixels take 12 bytes, already a multiple of four.
    EXPECT_EQ(lindrel::art::encodeBmp(image).size(), 54u + 12u);
}
