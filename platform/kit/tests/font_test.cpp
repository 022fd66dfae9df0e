#include <gtest/gtest.h>

#include "kit/font.h"

namespace {

// Guards the generated table: a regenerated font must keep these properties.
TEST(EmbeddedFont, ArialMetricsAndAConsistentGlyphTable) {
  const kit::EmbeddedFont& font = kit::kFont9px;
  EXPECT_EQ(font.pixelSize, 9);
  EXPECT_EQ(font.ascent, 8);
  EXPECT_EQ(font.descent, 2);
  unsigned expectedOffset = 0;
  for (char c = ' '; c <= '~'; ++c) {
    const kit::GlyphInfo* g = font.glyph(c);
    ASSERT_NE(g, nullptr) << c;
    EXPECT_EQ(g->offset, expectedOffset) << c;
    expectedOffset += static_cast<unsigned>(g->width * g->height);
    EXPECT_LE(g->top, font.ascent + 1) << c;
    EXPECT_GE(g->top - g->height, -font.descent - 1) << c;
    EXPECT_GT(g->advance, 0) << c;
  }
  // Digits share one advance, so readouts do not jitter as values change.
  for (char c = '0'; c <= '9'; ++c) EXPECT_EQ(font.glyph(c)->advance, font.glyph('0')->advance) << c;
  EXPECT_EQ(font.glyph(' ')->width, 0);
  EXPECT_EQ(font.glyph('\x7f'), nullptr);
  EXPECT_EQ(font.stringWidth("-6.02dB"), font.glyph('-')->advance + 3 * font.glyph('0')->advance +
                                             font.glyph('.')->advance + font.glyph('d')->advance + font.glyph('B')->advance);
}

}  // namespace
