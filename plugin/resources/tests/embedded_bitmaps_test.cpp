/*
 * Holds the embedded bitmaps to the table of listed ids and sizes. Each lookup result is read as a
 * BMP file: signature and file header first, then the info header that starts 14 bytes in. Other
 * tests cover ids that must not be found and, when the kit is built in, compare its decoder with
 * pixels read straight from the rows.
 */
#include "embedded_bitmaps.h"

#include <gtest/gtest.h>

#include "bitmap_table.h"

// Every listed bitmap is embedded as a whole 24-bit file of the listed size, bottom-up.
TEST(EmbeddedBitmaps, EveryListedIdIsAWholeBmpFileOfItsSize)
{
    for (const ListedBitmap& listed : kListedBitmaps) {
        const EmbeddedBitmap* bitmap = findEmbeddedBitmap(listed.id);
        ASSERT_NE(bitmap, nullptr) << listed.id;
        EXPECT_EQ(bitmap->id, listed.id);
        // 54 bytes are the file header of 14 and the info header of 40. The assertion stops the
        // test before a shorter file is read past its end.
        ASSERT_GT(bitmap->size, 54u) << listed.id;
        EXPECT_EQ(bitmap->data[0], 'B') << listed.id;
        EXPECT_EQ(bitmap->data[1], 'M') << listed.id;
        EXPECT_EQ(static_cast<std::size_t>(readInt32(bitmap->data + 2)), bitmap->size) << listed.id;
        EXPECT_EQ(readInt32(bitmap->data + 10), 54) << listed.id;
        const DibFacts dib = readDib(bitmap->data + 14);
        EXPECT_EQ(dib.headerSize, 40) << listed.id;
        EXPECT_EQ(dib.width, listed.width) << listed.id;
        EXPECT_EQ(dib.height, listed.height) << listed.id;
        EXPECT_EQ(dib.bitsPerPixel, 24) << listed.id;
        EXPECT_EQ(dib.compression, 0) << listed.id;
        // Rows are padded to four bytes: bitmap 11520 is 11 pixels wide, so 33 bytes become 36,
        // and 33 rows plus 54 make 1242.
        EXPECT_EQ(bitmap->size, 54 + dib.pixelBytes) << listed.id;
    }
}

TEST(EmbeddedBitmaps, UnlistedIdsAreNotFound)
{
    // 11501 and 11519 fall in gaps of the table, and 11581 follows its last id.
    for (int id : {0, -1, 11501, 11519, 11581}) EXPECT_EQ(findEmbeddedBitmap(id), nullptr) << id;
}

#ifdef LINDREL_WITH_KIT
#include "kit/bmp_decoder.h"

// The kit reads the embedded files as they are: sizes and corner pixels agree with the rows.
TEST(EmbeddedBitmaps, TheKitDecodesEveryFile)
{
    for (const ListedBitmap& listed : kListedBitmaps) {
        const EmbeddedBitmap* bitmap = findEmbeddedBitmap(listed.id);
        ASSERT_NE(bitmap, nullptr) << listed.id;
        const kit::DecodedImage image = kit::decodeBmp({bitmap->data, bitmap->size});
        ASSERT_EQ(image.width, listed.width) << listed.id;
        ASSERT_EQ(image.height, listed.height) << listed.id;
        for (int y : {0, listed.height - 1})
            for (int x : {0, listed.width - 1})
                EXPECT_EQ(image.at(x, y) & 0xffffffu, dibPixel(bitmap->data + 14, x, y)) << listed.id << " at " << x << ", " << y;
    }
}
#endif
