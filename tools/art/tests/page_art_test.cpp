/*
 * Reads the page's four bitmap files from disk and checks that their pixels fit the places where
 * the page puts clicks, text and the value bar. readBmp loads a file and records a problem instead
 * of throwing; the fixture loads the four once for the suite, and SetUp stops each test if one of
 * them is unusable. That check is what allows the tests to read pixels through BmpFile::at, which
 * does no checking of its own. Expected positions come from page_layout and colours from the
 * palette.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "page_art.h"
#include "page_layout.h"
#include "palette.h"

namespace page = lindrel::art::page;
using lindrel::art::Rect;

namespace {

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
    // Brightness from 0 to 255 in whole numbers: the weights add up to 1000, so white stays 255.
    int luma() const { return (299 * r + 587 * g + 114 * b) / 1000; }
    // The largest difference in a single channel, not the sum of the three.
    int distance(const Pixel& o) const { return std::max({std::abs(r - o.r), std::abs(g - o.g), std::abs(b - o.b)}); }
};

// Lets a failed comparison print the colours instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Pixel& p)
{
    return os << "rgb(" << p.r << ", " << p.g << ", " << p.b << ")";
}

// A committed bitmap, read back the way the resource compiler and LoadBitmap take it.
struct BmpFile {
    std::string problem;  // empty when the file is an uncompressed 24-bit bottom-up bitmap
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    // y counts from the top although the last row is stored first, hence height - 1 - y. Rows are
    // padded to four bytes: a width of 3 gives (9 + 3) / 4 * 4 = 12. The bytes lie in B, G, R
    // order. Call it only with coordinates inside a bitmap whose problem is empty.
    Pixel at(int x, int y) const
    {
        const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
        const std::size_t at = 54 + row * static_cast<std::size_t>(height - 1 - y) + static_cast<std::size_t>(x) * 3;
        return {bytes[at + 2], bytes[at + 1], bytes[at]};
    }
};

std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int count)
{
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i) v |= std::uint32_t{b[at + static_cast<std::size_t>(i)]} << (8 * i);
    return v;
}

BmpFile readBmp(const std::string& name)
{
    BmpFile f;
    std::ifstream in(std::string(PAGE_BITMAP_DIR) + "/" + name, std::ios::binary);
    // A file that cannot be opened leaves this empty, so the length test below reports it as
    // missing.
    f.bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (f.bytes.size() < 54 || f.bytes[0] != 'B' || f.bytes[1] != 'M') {
        f.problem = name + ": missing or not a bitmap";
        return f;
    }
    // Read as signed, because a negative height marks a top-down bitmap; the check below turns
    // that down.
    const auto height = static_cast<std::int32_t>(le(f.bytes, 22, 4));
    f.width = static_cast<int>(le(f.bytes, 18, 4));
    f.height = height;
    const std::size_t row = (static_cast<std::size_t>(f.width) * 3 + 3) / 4 * 4;
    // Offset 54 and a 40-byte info header mean no colour table or longer header; the other fields
    // ask for one plane, 24 bits and no compression. The exact file length then guarantees that
    // each pixel in range lies inside bytes.
    if (le(f.bytes, 10, 4) != 54 || le(f.bytes, 14, 4) != 40 || le(f.bytes, 26, 2) != 1 || le(f.bytes, 28, 2) != 24 ||
        le(f.bytes, 30, 4) != 0 || height <= 0 || f.bytes.size() != 54 + row * static_cast<std::size_t>(height))
        f.problem = name + ": not an uncompressed 24-bit bottom-up bitmap of the size it claims";
    return f;
}

// Brings palette colours into the test's own type, so that they compare and print like pixels.
Pixel fromPalette(lindrel::art::Rgb c) { return {c.r, c.g, c.b}; }

class PageArtTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        bar_ = new BmpFile(readBmp(lindrel::art::kProgramBarFile));
        row_ = new BmpFile(readBmp(lindrel::art::kRowFile));
        dragged_ = new BmpFile(readBmp(lindrel::art::kRowHighlightedFile));
        valueBar_ = new BmpFile(readBmp(lindrel::art::kValueBarFile));
    }
    static void TearDownTestSuite()
    {
        delete bar_;
        delete row_;
        delete dragged_;
        delete valueBar_;
    }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test reads pixels from a
        // broken file.
        for (const BmpFile* f : {bar_, row_, dragged_, valueBar_}) ASSERT_TRUE(f->problem.empty()) << f->problem;
    }
    static BmpFile* bar_;
    static BmpFile* row_;
    static BmpFile* dragged_;
    static BmpFile* valueBar_;
};

BmpFile* PageArtTest::bar_ = nullptr;
BmpFile* PageArtTest::row_ = nullptr;
BmpFile* PageArtTest::dragged_ = nullptr;
BmpFile* PageArtTest::valueBar_ = nullptr;

}  // namespace

TEST_F(PageArtTest, CommittedFilesHaveThePageSizes)
{
    const struct {
        const BmpFile* file;
        int width, height;
    } expected[] = {{bar_, 400, 16}, {row_, 240, 20}, {dragged_, 240, 20}, {valueBar_, 200, 6}};
    for (const auto& e : expected) {
        EXPECT_EQ(e.file->width, e.width);
        EXPECT_EQ(e.file->height, e.height);
    }
}

// Clicks left of x = 24 open the edit menu, from 24 to 191 the program list, beyond nothing:
// the button must fill the first zone, the box the second, and the rest stay plain background.
TEST_F(PageArtTest, BarPicturesMatchItsClickZones)
{
    const BmpFile& bar = *bar_;
    // Stops at 22, since column 23 is the gap that is checked as background below. One row stands
    // for the button, and the brightness limit leaves its exact shade free.
    for (int x = 0; x <= 22; ++x) EXPECT_LT(bar.at(x, 11).luma(), 100) << "EDIT button at x " << x;
    for (int y = 0; y < 16; ++y) {
        // The far right column gives the reference for each row separately, so the background may
        // be shaded from top to bottom.
        const Pixel background = bar.at(399, y);
        EXPECT_GT(background.luma(), 150) << y;
        EXPECT_EQ(bar.at(23, y), background) << "gap between button and box, y " << y;
        // Asserts rather than expects: one wrong row colour could otherwise report 208 columns.
        for (int x = 192; x < 400; ++x) ASSERT_EQ(bar.at(x, y), background) << "right of the box at " << x << ", " << y;
    }
    const Pixel frame = fromPalette(lindrel::art::kTextColor);
    for (int y = 1; y < 16; ++y) {
        EXPECT_EQ(bar.at(24, y), frame) << "box's left edge, y " << y;
        EXPECT_EQ(bar.at(191, y), frame) << "box's right edge, y " << y;
    }
    // With the edges found from row 1 down, this shows that the box starts there and not at the
    // window's top.
    EXPECT_NE(bar.at(24, 0), frame);
}

// The page writes the program's name at (31, 3) in a 12-pixel font, dark on the box's field.
TEST_F(PageArtTest, ProgramNameLandsOnThePlainField)
{
    const Pixel field = fromPalette(lindrel::art::kFieldColor);
    // Covers the 12 rows of the font and the full width up to the arrow, so a long name also stays
    // on plain field colour.
    for (int y = page::kProgramName.y; y < page::kProgramName.y + 12; ++y)
        for (int x = page::kProgramName.x; x < page::kDropArrow.left; ++x)
            ASSERT_EQ(bar_->at(x, y), field) << x << ", " << y;
    EXPECT_LT(bar_->at(183, 5).luma(), 100) << "drop-down arrow key";
}

// The value bar is copied to (20, 12) of a row over value x 200 pixels: the slot must be there
// in both rows, and the texts' rectangles light under the editor's dark blue text.
TEST_F(PageArtTest, RowsCarryTheValueSlotAndLightTextAreas)
{
    const Rect slot = page::kValueBar;
    for (const BmpFile* row : {row_, dragged_}) {
        // The empty slot must be dark for the coloured bar to stand out against it.
        for (int y = slot.top; y < slot.bottom; ++y)
            for (int x = slot.left; x < slot.right; ++x) ASSERT_LT(row->at(x, y).luma(), 80) << x << ", " << y;
        // right and bottom lie just outside the slot, so this walks the frame rows above and below
        // it, corners included, and compares them with the top left corner.
        for (int x = slot.left - 1; x <= slot.right; ++x) {
            EXPECT_EQ(row->at(x, slot.top - 1), row->at(slot.left - 1, slot.top - 1)) << "slot frame, x " << x;
            EXPECT_EQ(row->at(x, slot.bottom), row->at(slot.left - 1, slot.top - 1)) << "slot frame, x " << x;
        }
        for (const Rect text : {page::kNameText, page::kDisplayText, page::kLabelText})
            for (int y = text.top; y < slot.top - 1; ++y)
                for (int x = text.left; x < text.right; ++x) ASSERT_GT(row->at(x, y).luma(), 200) << x << ", " << y;
    }
    // The dragged row is the same row in another colour.
    EXPECT_NE(row_->at(60, 6), dragged_->at(60, 6));
    // The slot looks alike in both rows at this point; the next test takes its empty colour from
    // row_ alone.
    EXPECT_EQ(row_->at(slot.left + 10, slot.top + 2), dragged_->at(slot.left + 10, slot.top + 2));
}

TEST_F(PageArtTest, ValueBarStandsOutOfTheEmptySlotAndRunsThroughTheBandColours)
{
    const Pixel empty = row_->at(page::kValueBar.left + 1, page::kValueBar.top + 1);
    // At each pixel at least one channel must differ from the empty slot by more than 60.
    for (int y = 0; y < valueBar_->height; ++y)
        for (int x = 0; x < valueBar_->width; ++x) ASSERT_GT(valueBar_->at(x, y).distance(empty), 60) << x << ", " << y;
    const Pixel low = valueBar_->at(0, 3);
    const Pixel high = valueBar_->at(199, 3);
    // The left end must lean to red and the right end to blue, which also catches a mirrored bar.
    EXPECT_GT(low.r, low.b);
    EXPECT_GT(high.b, high.r);
}
