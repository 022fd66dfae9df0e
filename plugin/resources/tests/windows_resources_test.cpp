/*
 * Loads a DLL that carries the bitmaps as resources and compares them with the table of listed ids
 * and sizes. The fixture loads the library before each test and frees it afterwards. The tests
 * read the raw resource bytes, let Windows build bitmaps from them, look for ids that must be
 * absent and, when the kit is built in, decode them.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "bitmap_table.h"

namespace {

// A failed load leaves module_ null, and the tests assert on it first: with a null module Windows
// would search the test program's own resources instead.
class ResourceDll : public testing::Test {
protected:
    void SetUp() override { module_ = LoadLibraryA("lindrel_resources_probe.dll"); }
    void TearDown() override
    {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    HMODULE module_ = nullptr;
};

}  // namespace

// The DLL's BITMAP resources are bare DIBs: the file header is gone, the info header and rows stay.
TEST_F(ResourceDll, CarriesEveryListedBitmapAsA24BitDib)
{
    ASSERT_NE(module_, nullptr);
    for (const ListedBitmap& listed : kListedBitmaps) {
        // RT_BITMAP changes its string type with the UNICODE setting, so the number is given in
        // the ANSI form that FindResourceA takes.
        HRSRC info = FindResourceA(module_, MAKEINTRESOURCEA(listed.id), MAKEINTRESOURCEA(2));  // RT_BITMAP
        ASSERT_NE(info, nullptr) << listed.id;
        HGLOBAL handle = LoadResource(module_, info);
        ASSERT_NE(handle, nullptr) << listed.id;
        // The pointer leads into the loaded module. It needs no release, but is valid only until
        // FreeLibrary.
        const auto* dib = static_cast<const unsigned char*>(LockResource(handle));
        ASSERT_NE(dib, nullptr) << listed.id;
        const DibFacts facts = readDib(dib);
        EXPECT_EQ(facts.headerSize, 40) << listed.id;
        EXPECT_EQ(facts.width, listed.width) << listed.id;
        EXPECT_EQ(facts.height, listed.height) << listed.id;
        EXPECT_EQ(facts.bitsPerPixel, 24) << listed.id;
        // Bitmap 11515 is 46 pixels wide: 138 bytes pad to 140, and 48 rows plus the 40-byte
        // header make 6760.
        EXPECT_EQ(SizeofResource(module_, info), 40 + facts.pixelBytes) << listed.id;
    }
}

TEST_F(ResourceDll, LoadBitmapBuildsTheListedSizes)
{
    ASSERT_NE(module_, nullptr);
    for (const ListedBitmap& listed : kListedBitmaps) {
        // LoadBitmapA makes a bitmap to suit the display, so only its dimensions are compared, not
        // its colour depth.
        HBITMAP bitmap = LoadBitmapA(module_, MAKEINTRESOURCEA(listed.id));
        ASSERT_NE(bitmap, nullptr) << listed.id;
        BITMAP facts{};
        ASSERT_NE(GetObjectA(bitmap, sizeof facts, &facts), 0) << listed.id;
        EXPECT_EQ(facts.bmWidth, listed.width) << listed.id;
        EXPECT_EQ(facts.bmHeight, listed.height) << listed.id;
        // Unlike the resource bytes, this GDI object belongs to the caller.
        DeleteObject(bitmap);
    }
}

TEST_F(ResourceDll, UnlistedIdsAreAbsent)
{
    ASSERT_NE(module_, nullptr);
    for (int id : {11501, 11519, 11581})
        EXPECT_EQ(FindResourceA(module_, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2)), nullptr) << id;
}

#ifdef LINDREL_WITH_KIT
#include "kit/bmp_decoder.h"

// The kit reads the bare resource DIBs: sizes and corner pixels agree with the rows.
TEST_F(ResourceDll, TheKitDecodesEveryResource)
{
    ASSERT_NE(module_, nullptr);
    for (const ListedBitmap& listed : kListedBitmaps) {
        HRSRC info = FindResourceA(module_, MAKEINTRESOURCEA(listed.id), MAKEINTRESOURCEA(2));
        ASSERT_NE(info, nullptr) << listed.id;
        const auto* dib = static_cast<const unsigned char*>(LockResource(LoadResource(module_, info)));
        // The decoder gets the data without a file header, so it has to find the rows from the
        // info header alone.
        const kit::DecodedImage image = kit::decodeBmp({dib, SizeofResource(module_, info)});
        ASSERT_EQ(image.width, listed.width) << listed.id;
        ASSERT_EQ(image.height, listed.height) << listed.id;
        for (int y : {0, listed.height - 1})
            for (int x : {0, listed.width - 1})
                EXPECT_EQ(image.at(x, y) & 0xffffffu, dibPixel(dib, x, y)) << listed.id << " at " << x << ", " << y;
    }
}
#endif
