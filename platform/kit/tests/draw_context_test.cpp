/*
 * Tests drawing into a small pixel buffer, with exact pixels as the expected result. Shape tests
 * draw on a Surface and compare the set of changed pixels from inked. Bitmap tests work out the
 * source pixel for each target pixel, and text tests compare the bounding box of the ink with the
 * font's own metrics. Together they fix the edge rules that controls rely on: which end points,
 * borders and clip edges are painted.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "kit_test_support.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

constexpr std::uint32_t kPaper = 0x101010;
constexpr CColor kInk = {200, 100, 50, 255};

// Collects the pixels that differ from the paper colour. Ink of exactly that colour would go
// unseen, so kInk must differ from kPaper.
Pixels inked(const kit::PixelBuffer& buffer) {
  Pixels out;
  for (int y = 0; y < buffer.height; ++y)
    for (int x = 0; x < buffer.width; ++x)
      if (buffer.at(x, y) != kPaper) out.insert({x, y});
  return out;
}

// The buffer must be declared before the context, which takes its address: members are built in
// this order and destroyed in reverse.
struct Surface {
  kit::PixelBuffer buffer{12, 10, kPaper};
  CDrawContext context{nullptr, &buffer};
  Surface() { context.setFrameColor(kInk); }
};

TEST(DrawContext, LinesFollowTheEndPointAndRoundingRules) {
  struct Case {
    CPoint from, to;
    Pixels expected;
  };
  // From (0, 0) to (4, 1), column 2 lies at height 0.5 and rounds to 1; in reverse it rounds to 0.
  // The end point is left out, so a line of no length paints nothing.
  const Case cases[] = {
      {{1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {{5, 1}, {1, 1}, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
      {{2, 1}, {2, 4}, {{2, 1}, {2, 2}, {2, 3}}},
      {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
      // Halves go away from the start point, so a line and its reverse differ by their ends only.
      {{0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {{4, 1}, {0, 0}, {{4, 1}, {3, 1}, {2, 0}, {1, 0}}},
      {{0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}}},
      {{3, 3}, {3, 3}, {}},
  };
  for (const Case& c : cases) {
    Surface s;
    s.context.moveTo(c.from);
    s.context.lineTo(c.to);
    EXPECT_EQ(inked(s.buffer), c.expected) << c.from.h << "," << c.from.v << " to " << c.to.h << "," << c.to.v;
    CPoint pen;
    s.context.getLoc(pen);
    // The pen moves to the end point although that pixel is not painted, so the next line can
    // begin there.
    EXPECT_EQ(pen, c.to);
  }
}

TEST(DrawContext, PolylineJoinsWithoutGapsAndInkIsTheFrameColour) {
  Surface s;
  s.context.moveTo(CPoint(0, 5));
  s.context.lineTo(CPoint(3, 2));
  s.context.lineTo(CPoint(6, 2));
  s.context.lineTo(CPoint(6, 6));
  // Each corner is painted once, as the start of the next segment. The last point, (6, 6), stays
  // blank.
  const Pixels expected = {{0, 5}, {1, 4}, {2, 3}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {6, 3}, {6, 4}, {6, 5}};
  EXPECT_EQ(inked(s.buffer), expected);
  EXPECT_EQ(s.buffer.at(4, 2), kit::packRgb(kInk));
}

TEST(DrawContext, LinesAreClippedAndFarEndsCostNothing) {
  Surface s;
  s.context.setClipRect(CRect(2, 0, 6, 10));
  // The ends are 4,000,000,000 apart, more than a signed 32-bit integer can hold, so the line has
  // to be clipped without taking that difference in an int or stepping along it.
  s.context.moveTo(CPoint(-2000000000, 4));
  s.context.lineTo(CPoint(2000000000, 4));
  EXPECT_EQ(inked(s.buffer), (Pixels{{2, 4}, {3, 4}, {4, 4}, {5, 4}}));
}

TEST(DrawContext, WideLinesPaintSquares) {
  Surface s;
  s.context.setLineWidth(2);
  s.context.moveTo(CPoint(2, 2));
  s.context.lineTo(CPoint(4, 2));
  // The pen stops at columns 2 and 3, since the end is left out. At each stop it paints a 2 x 2
  // square to the right and down, which covers columns 2 to 4 and rows 2 to 3.
  EXPECT_EQ(inked(s.buffer), (Pixels{{2, 2}, {3, 2}, {4, 2}, {2, 3}, {3, 3}, {4, 3}}));
}

TEST(DrawContext, RectanglesOutlineInclusiveAndFillHalfOpen) {
  Surface s;
  s.context.drawRect(CRect(1, 1, 3, 3));
  // The outline includes the corner (3, 3), leaving just (2, 2) blank. A fill stops before its
  // right and bottom edges, so code that outlines a filled box passes right - 1 and bottom - 1.
  EXPECT_EQ(inked(s.buffer), (Pixels{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}));

  Surface f;
  f.context.setFillColor(kInk);
  f.context.setClipRect(CRect(0, 0, 12, 3));
  f.context.fillRect(CRect(2, 1, 4, 5));
  // The fill covers columns 2 and 3; its rows 1 to 4 are cut to 1 and 2 by the clip, whose bottom
  // edge 3 is left out as well.
  EXPECT_EQ(inked(f.buffer), (Pixels{{2, 1}, {3, 1}, {2, 2}, {3, 2}}));
}

TEST(DrawContext, BitmapsDrawFromTheirOffsetClippedToRectPictureAndSurface) {
  // Three frames of 4 x 2.
  CBitmap* strip = kit_test::makeStrip(4, 2, 3);
  struct Case {
    CRect dest;
    CPoint offset;
  };
  const Case cases[] = {
      {{2, 3, 6, 5}, {0, 2}},     // frame 1 exactly
      {{2, 3, 9, 9}, {1, 4}},     // rect larger than the picture left from the offset
      {{-2, -1, 2, 1}, {0, 0}},   // partly off the surface
      {{10, 8, 14, 10}, {0, 0}},  // partly off the other edges
  };
  for (const Case& c : cases) {
    Surface s;
    strip->draw(&s.context, c.dest, c.offset);
    for (int y = 0; y < s.buffer.height; ++y)
      for (int x = 0; x < s.buffer.width; ++x) {
        // Maps a surface pixel back to the strip. In the second case x = 2 reads column 1 and y =
        // 3 reads row 4, so just 3 x 2 pixels remain before the 4 x 6 strip ends.
        const int sx = x - c.dest.left + c.offset.h;
        const int sy = y - c.dest.top + c.offset.v;
        const bool covered = c.dest.pointInside(CPoint(x, y)) && sx >= 0 && sx < 4 && sy >= 0 && sy < 6;
        // The surface keeps no alpha, so the top byte is masked off before comparing.
        const std::uint32_t want = covered ? kit_test::stripPixel(2, sx, sy) & 0xFFFFFFu : kPaper;
        ASSERT_EQ(s.buffer.at(x, y), want) << "dest " << c.dest.left << "," << c.dest.top << " at " << x << "," << y;
      }
  }
  strip->forget();
}

TEST(DrawContext, TransparentAndAlphaBitmaps) {
  // Left column magenta (the transparent colour), right column half-transparent white.
  CBitmap keyed(kit_test::makeImage(2, 1, [](int x, int) { return x == 0 ? 0xFFFF00FFu : 0xFF00FF00u; }));
  CBitmap translucent(kit_test::makeImage(2, 1, [](int x, int) { return x == 0 ? 0xFFFFFFFFu : 0x80FFFFFFu; }));
  Surface s;
  keyed.drawTransparent(&s.context, CRect(0, 0, 2, 1));
  EXPECT_EQ(s.buffer.at(0, 0), kPaper);
  EXPECT_EQ(s.buffer.at(1, 0), 0x00FF00u);
  // A plain draw ignores the transparent colour and paints the magenta pixel as it is.
  keyed.draw(&s.context, CRect(0, 1, 2, 2));
  EXPECT_EQ(s.buffer.at(0, 1), 0xFF00FFu);

  // 0x10 under 0xFF at weight 128: (255 * 128 + 16 * 127 + 127) / 255 = 136.
  ASSERT_TRUE(translucent.getImage().hasAlpha);
  translucent.draw(&s.context, CRect(0, 2, 2, 3));
  EXPECT_EQ(s.buffer.at(0, 2), 0xFFFFFFu);
  EXPECT_EQ(s.buffer.at(1, 2), 0x888888u);
  // Half of the already half-transparent pixel: weight (128 * 128 + 127) / 255 = 64.
  translucent.drawAlphaBlend(&s.context, CRect(0, 3, 2, 4), CPoint(0, 0), 128);
  // With weight 64: (255 * 64 + 16 * 191 + 127) / 255 = 76, which is 0x4C.
  EXPECT_EQ(s.buffer.at(1, 3), 0x4C4C4Cu);
}

TEST(DrawContext, OffscreenUsesWindowCoordinatesAndCopiesARectangle) {
  kit::PixelBuffer screen(12, 10, kPaper);
  CDrawContext onScreen(nullptr, &screen);
  COffscreenContext offscreen(nullptr, 8, 8, kBlackCColor);
  offscreen.setFillColor(kInk);
  offscreen.fillRect(CRect(3, 3, 8, 8));
  // The rectangle is the target on the screen and the point is where reading starts in the
  // offscreen surface. Equal corners copy in place.
  offscreen.copyFrom(&onScreen, CRect(4, 4, 6, 6), CPoint(4, 4));
  EXPECT_EQ(inked(screen), (Pixels{{4, 4}, {5, 4}, {4, 5}, {5, 5}}));
  EXPECT_EQ(screen.at(4, 4), kit::packRgb(kInk));
  // A source rectangle reaching past the surface copies only what exists.
  offscreen.copyFrom(&onScreen, CRect(0, 0, 12, 10), CPoint(6, 6));
  // Screen pixel (1, 1) reads offscreen (7, 7), the last inked one. Pixel (2, 2) would read (8,
  // 8), outside the 8 x 8 surface, and so keeps its colour.
  EXPECT_EQ(screen.at(1, 1), kit::packRgb(kInk));
  EXPECT_EQ(screen.at(2, 2), kPaper);
}

// Text: placed by the font's metrics, blended with the font colour, clipped to its rectangle.
class TextDrawing : public ::testing::Test {
protected:
  kit::PixelBuffer buffer{60, 20, 0xFFFFFF};
  CDrawContext context{nullptr, &buffer};
  const kit::EmbeddedFont& font = kit::fontFor(kNormalFontVerySmall);

  // Returns the smallest box around the non-white pixels, with right and bottom one past the ink.
  // It is empty when nothing was drawn.
  CRect inkBox() const {
    CRect box;
    for (int y = 0; y < buffer.height; ++y)
      for (int x = 0; x < buffer.width; ++x)
        if (buffer.at(x, y) != 0xFFFFFFu) box.unite(CRect(x, y, x + 1, y + 1));
    return box;
  }
};

TEST_F(TextDrawing, LeftAndCentredPlacement) {
  const char* text = "1.00kHz";
  const int width = font.stringWidth(text);
  const kit::GlyphInfo* one = font.glyph('1');
  const CRect rect(10, 2, 50, 14);
  // The line of text is centred vertically by the font's height, and the baseline lies the ascent
  // below its top.
  const int baseline = rect.top + (rect.height() - font.height()) / 2 + font.ascent;

  context.drawString(text, rect, false, kLeftText);
  CRect box = inkBox();
  EXPECT_EQ(box.left, rect.left + one->left);
  EXPECT_EQ(box.bottom, baseline);  // no descender in this text
  EXPECT_EQ(box.top, baseline - one->top);

  // Assigning a new buffer clears the picture in place; the context's pointer to it stays valid.
  buffer = kit::PixelBuffer(60, 20, 0xFFFFFF);
  context.drawString(text, rect, false, kCenterText);
  EXPECT_EQ(inkBox().left, rect.left + (rect.width() - width) / 2 + one->left);
  EXPECT_EQ(context.getStringWidth(text), width);
}

TEST_F(TextDrawing, CoverageBlendsTheFontColour) {
  context.setFontColor(CColor{75, 75, 90, 255});
  const CRect rect(0, 0, 20, 20);
  context.drawString("l", rect, false, kLeftText);
  const kit::GlyphInfo* l = font.glyph('l');
  const int top = (rect.height() - font.height()) / 2 + font.ascent - l->top;
  for (int y = 0; y < l->height; ++y)
    for (int x = 0; x < l->width; ++x) {
      const unsigned c = font.coverage[l->offset + static_cast<unsigned>(y * l->width + x)];
      // Weighs ink against white by coverage; the 127 rounds to the nearest value. Coverage 0
      // leaves 255 and coverage 255 gives the ink itself.
      auto channel = [c](unsigned ink) { return (ink * c + 255u * (255u - c) + 127u) / 255u; };
      const std::uint32_t want = (channel(75) << 16) | (channel(75) << 8) | channel(90);
      EXPECT_EQ(buffer.at(l->left + x, top + y), want) << x << "," << y;
    }
}

TEST_F(TextDrawing, OpaqueFillsAndTextStaysInsideItsRectangle) {
  context.setFillColor(CColor{237, 235, 213, 255});
  const CRect rect(5, 5, 15, 12);
  context.drawString("WWWWWWWW", rect, true, kCenterText);
  // The fill differs from the white paper, so the ink box equals the rectangle exactly. Text
  // spilling over any side would make it larger.
  EXPECT_EQ(inkBox(), rect);
  EXPECT_EQ(buffer.at(5, 11), 0xEDEBD5u);  // below the baseline: fill only
}

// A framed box's text keeps a pixel clear of the frame on every side; one too wide for the box
// is narrowed to the room inside rather than cut.
TEST_F(TextDrawing, BoxedTextStaysClearOfTheFrameAndNarrowsToFit) {
  const CRect box(10, 4, 45, 16);  // a value field: 35 x 12
  // Two pixels come off each side, one for the frame line and one kept clear, which leaves 31 x 8
  // for the text.
  const CRect inside(box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
  context.drawStringInBox("10.00kHz", box, false, kCenterText);
  // Makes sure the string really is too wide at its own size; otherwise the narrowing would not be
  // tested.
  ASSERT_GT(font.stringWidth("10.00kHz"), inside.width());
  CRect ink = inkBox();
  EXPECT_EQ(ink.left, inside.left);
  EXPECT_EQ(ink.right, inside.right);
  EXPECT_GE(ink.top, inside.top);
  EXPECT_LE(ink.bottom, inside.bottom);

  buffer = kit::PixelBuffer(60, 20, 0xFFFFFF);
  context.drawStringInBox("4.00", box, false, kCenterText);  // fits: its own size, centred
  ink = inkBox();
  EXPECT_EQ(ink.width(), font.stringWidth("4.00"));
  EXPECT_EQ(ink.left, inside.left + (inside.width() - font.stringWidth("4.00")) / 2);

  // An 11-pixel box: capitals and digits sit a row clear of its top and bottom lines.
  buffer = kit::PixelBuffer(60, 20, 0xFFFFFF);
  context.drawStringInBox("Thru", CRect(10, 4, 51, 15), false, kCenterText);
  // The box's frame lines are rows 4 and 14. The ink fills rows 6 to 12, leaving rows 5 and 13
  // clear.
  EXPECT_EQ(inkBox().top, 6);
  EXPECT_EQ(inkBox().bottom, 13);
}

TEST_F(TextDrawing, CharactersOutsidePrintableAsciiDrawNothing) {
  // The bytes lie below, just past and far above the printable range. 0xE9 is negative where char
  // is signed, so it must not reach the glyph table as an index. Such characters take no width
  // either.
  context.drawString("\x01\x7f\xe9", CRect(0, 0, 60, 20), false, kLeftText);
  EXPECT_TRUE(inkBox().isEmpty());
  EXPECT_EQ(context.getStringWidth("\x01\x7f\xe9"), 0);
}

}  // namespace
