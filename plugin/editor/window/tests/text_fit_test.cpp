// Every text the window can show sits whole inside its box, a pixel clear of the box's frame in
// the background picture: the value fields at their widest texts, the LimSat menu's names, the
// peak and latency readouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "clip_indicator.h"
#include "editor_fixture.h"
#include "engine/parameters.h"
#include "kit/bitmap.h"
#include "kit/draw_context.h"
#include "kit_colors.h"
#include "panel_layout.h"
#include "value_fields.h"
#include "widest_text.h"

namespace editor_testing {
namespace {

namespace layout = lindrel::editor::layout;

class TextFit : public ::testing::Test, public EditorFixture {
protected:
  void SetUp() override {
    open();
    CBitmap picture(layout::kBackgroundBitmap);
    CDrawContext context(nullptr, &background);
    picture.draw(&context, CRect(0, 0, layout::kWidth, layout::kHeight));
  }

  // The drawn text is what differs from the background picture inside the frame. It must lie
  // inside the frame's line and one clear pixel, and be as wide as the text (or the room inside).
  void expectInside(const CRect& frameLines, const std::string& text, const std::string& what) {
    const kit::PixelBuffer& screen = person().screen();
    CRect ink;
    for (int y = frameLines.top; y < frameLines.bottom; ++y)
      for (int x = frameLines.left; x < frameLines.right; ++x)
        if (screen.at(x, y) != background.at(x, y)) ink.unite(CRect(x, y, x + 1, y + 1));
    ASSERT_FALSE(ink.isEmpty()) << what << " shows no text";
    EXPECT_GE(ink.left, frameLines.left + 2) << what << " \"" << text << '"';
    EXPECT_LE(ink.right, frameLines.right - 2) << what << " \"" << text << '"';
    EXPECT_GE(ink.top, frameLines.top + 2) << what << " \"" << text << '"';
    EXPECT_LE(ink.bottom, frameLines.bottom - 2) << what << " \"" << text << '"';
    const int room = frameLines.width() - 4;
    const int width = kit::fontFor(kNormalFontVerySmall).stringWidth(text);
    EXPECT_GE(ink.width(), std::min(width, room) - 1) << what << " \"" << text << "\" is cut";
  }

  kit::PixelBuffer background{layout::kWidth, layout::kHeight, 0};
};

// The fields' frame lines are where the picture draws them (one pixel inside the rectangle under
// the band knobs), found in the picture itself. Between each side's line and the text lies at
// least one column of pure field colour, for each of the widest texts the field can show.
TEST_F(TextFit, EveryFieldKeepsAClearColumnBesideItsWidestTexts) {
  const std::uint32_t frameColour = kit::packRgb(lindrel::editor::kitColor(lindrel::editor::kTextColor));
  const std::uint32_t fieldColour = kit::packRgb(lindrel::editor::kitColor(lindrel::editor::kFieldColor));
  const kit::PixelBuffer& screen = person().screen();
  for (const lindrel::editor::ValueField& f : lindrel::editor::valueFields()) {
    CTextEdit* view = field(f.tag);
    ASSERT_NE(view, nullptr);
    const CRect box = view->getViewSize();
    const int middle = (box.top + box.bottom) / 2;
    int frameLeft = box.left, frameRight = box.right - 1;
    while (frameLeft < frameRight && background.at(frameLeft, middle) != frameColour) ++frameLeft;
    while (frameRight > frameLeft && background.at(frameRight, middle) != frameColour) --frameRight;
    ASSERT_LT(frameLeft + 4, frameRight) << "field " << f.tag << " has no frame in the picture";
    for (const WidestText& widest : widestTexts(f)) {
      effect->setParameter(f.parameter, widest.value);
      idle();
      ASSERT_STREQ(view->getText(), widest.text.c_str());
      const std::string what = "field " + std::to_string(f.tag) + " \"" + widest.text + '"';
      int inkLeft = frameRight, inkRight = frameLeft, inkTop = box.bottom, inkBottom = box.top;
      for (int y = box.top + 1; y < box.bottom - 1; ++y) {
        EXPECT_EQ(screen.at(frameLeft + 1, y), fieldColour) << what << ", left, row " << y;
        EXPECT_EQ(screen.at(frameRight - 1, y), fieldColour) << what << ", right, row " << y;
        for (int x = frameLeft + 1; x < frameRight; ++x) {
          if (screen.at(x, y) == fieldColour) continue;
          inkLeft = std::min(inkLeft, x);
          inkRight = std::max(inkRight, x);
          inkTop = std::min(inkTop, y);
          inkBottom = std::max(inkBottom, y);
        }
      }
      const int room = frameRight - frameLeft - 3;
      const int width = kit::fontFor(kNormalFontVerySmall).stringWidth(widest.text);
      EXPECT_GE(inkRight - inkLeft + 1, std::min(width, room) - 1) << what << " is cut";
      // Narrowed only across: the frame above and below is where the rectangle's edge is.
      int above = 0, below = 0;
      for (const char c : widest.text) {
        const kit::GlyphInfo* glyph = kit::fontFor(kNormalFontVerySmall).glyph(c);
        if (!glyph || glyph->height == 0) continue;
        above = std::max(above, static_cast<int>(glyph->top));
        below = std::max(below, glyph->height - glyph->top);
      }
      EXPECT_EQ(inkBottom - inkTop + 1, above + below) << what << " is squeezed from above";
    }
  }
}

TEST_F(TextFit, LimSatMenuNames) {
  const CRect menu(layout::kModeMenu.left, layout::kModeMenu.top, layout::kModeMenu.right, layout::kModeMenu.bottom);
  for (int mode = 0; mode < layout::kModeCount; ++mode) {
    effect->setParameter(lindrel::kLimSat, static_cast<float>(mode) * 0.125f);
    idle();
    char name[32] = "";
    effect->getParameterDisplay(lindrel::kLimSat, name);
    expectInside(menu, name, "LimSat menu");
  }
}

// The readouts' frames lie one pixel outside their rectangles; the two latency readouts share one.
TEST_F(TextFit, PeakAndLatencyReadouts) {
  auto outline = [](const layout::Rect& r) { return CRect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1); };
  effect->dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);  // resumed: peaks are held two seconds
  idle();  // the first feed takes up the effect's meters
  editor().peakHold().heldPeakL = 1.01e-6;  // about the lowest peak with a number: -119.91dB
  editor().peakHold().heldPeakR = 4.0;           // the rings' highest: 12.04dB
  idle();  // fed after the frame's redraw: shown on the next idle
  idle();
  expectInside(outline(layout::kPeakReadoutLeft), "-119.91dB", "left peak readout");
  expectInside(outline(layout::kPeakReadoutRight), "12.04dB", "right peak readout");

  const CRect latencyBox(layout::kLatencyMs.left - 1, layout::kLatencyMs.top - 1, layout::kLatencySamples.right + 1,
                         layout::kLatencySamples.bottom + 1);
  for (float fat : {0.0f, 1.0f}) {
    effect->setParameter(lindrel::kFat, fat);
    effect->dispatcher(effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);
    idle();
    expectInside(latencyBox, "0smps", "latency readouts");
  }
}

}  // namespace
}  // namespace editor_testing
