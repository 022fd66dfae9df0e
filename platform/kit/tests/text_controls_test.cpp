/*
 * Checks a parameter display, a text field and an option menu, both for what they draw and for
 * what they tell the listener. The backend stands in for the edit box and the popup: an answer is
 * queued before the press that opens one, and the request it received can be examined afterwards.
 * Text is found by comparing the screen with a background whose pixels encode their own position.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kit_test_support.h"

namespace {

using kit_test::Lines;

constexpr CColor kTextColor = {75, 75, 90, 255};
constexpr CColor kFieldColor = {237, 235, 213, 255};

class TextControlsTest : public kit_test::KitFixture {
protected:
  // Each pixel holds x above its low byte and y in it, the same formula that inkBox() compares
  // with, so the two must change together. A control using this bitmap needs its back offset at
  // its own corner, or the shifted background would count as ink.
  TextControlsTest() {
    background = new CBitmap(kit_test::makeImage(kWidth, kHeight, [](int x, int y) {
      return 0xFF000000u | static_cast<std::uint32_t>(x << 8) | static_cast<std::uint32_t>(y);
    }));
  }
  ~TextControlsTest() override { background->forget(); }

  // The ink drawn over the background in rect, as a bounding box.
  CRect inkBox(const CRect& rect) const {
    // Starts empty and grows by one pixel at a time, so it stays empty when nothing was drawn.
    CRect box;
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x)
        if (screenAt(x, y) != (static_cast<std::uint32_t>(x << 8) | static_cast<std::uint32_t>(y)))
          box.unite(CRect(x, y, x + 1, y + 1));
    return box;
  }

  CBitmap* background;
};

// Both converters write up to 256 bytes, so the buffer they are given must have that much room.
void formatMs(float value, char* string) { std::snprintf(string, 256, "%.1fms", static_cast<double>(value)); }
// The unit pointer arrives as registered with setStringConvert and must be a terminated string.
// The value is cut to a whole number: 128 with "smps" gives "128smps".
void formatWithUnit(float value, char* string, void* unit) {
  std::snprintf(string, 256, "%d%s", static_cast<int>(value), static_cast<const char*>(unit));
}

TEST_F(TextControlsTest, ParamDisplayRepaintsTheBackgroundPieceAndDrawsTheConvertedText) {
  const CRect rect(120, 70, 170, 80);
  auto* display = add(new CParamDisplay(rect, background));
  display->setBackOffset(CPoint(rect.left, rect.top));
  display->setHoriAlign(kLeftText);
  display->setFontColor(kTextColor);
  display->setStringConvert(formatMs);
  display->setValue(2.5f);
  settle();
  const kit::EmbeddedFont& font = kit::fontFor(kNormalFontVerySmall);
  // Left-aligned text keeps the box's inner margin.
  const int textLeft = rect.left + CDrawContext::kTextMargin;
  // The first ink lies at the text's start plus the blank columns that the glyph "2" has on its
  // own left side.
  EXPECT_EQ(inkBox(rect).left, textLeft + font.glyph('2')->left);
  EXPECT_LE(inkBox(rect).right, textLeft + font.stringWidth("2.5ms"));
  // Outside the glyphs the background shows, from the back offset.
  EXPECT_EQ(screenAt(rect.right - 1, rect.bottom - 1), static_cast<std::uint32_t>((rect.right - 1) << 8 | (rect.bottom - 1)));

  // Static, because the text is converted when the display draws, which is later than this call;
  // not const, because it is passed as void*.
  static char unit[] = "smps";
  display->setStringConvert(formatWithUnit, unit);
  display->setValue(128.f);
  frame->idle();
  const CRect box = inkBox(rect);
  // Wider than "128s" means that more of the unit than its first letter was drawn.
  EXPECT_GT(box.width(), font.stringWidth("128s"));
}

TEST_F(TextControlsTest, ParamDisplayWithoutBitmapFillsAndFrames) {
  auto* display = add(new CParamDisplay(CRect(10, 10, 40, 22)));
  display->setBackColor(kFieldColor);
  display->setFrameColor(kTextColor);
  settle();
  // Right and bottom edges are exclusive, so (39, 21) is the last pixel of the frame line and (11,
  // 11) the first one inside it.
  EXPECT_EQ(screenAt(10, 10), kit::packRgb(kTextColor));
  EXPECT_EQ(screenAt(39, 21), kit::packRgb(kTextColor));
  EXPECT_EQ(screenAt(11, 11), kit::packRgb(kFieldColor));
  EXPECT_FALSE(inkBox(CRect(12, 12, 38, 20)).isEmpty());  // "0.00"
}

// Ends its setup with settle(), so each test begins with a clean field that shows "440Hz".
class TextEditTest : public TextControlsTest {
protected:
  TextEditTest() {
    field = add(new CTextEdit(rect, &listener, 49, nullptr, background, 0));
    field->setBackOffset(CPoint(rect.left, rect.top));
    field->setFontColor(kTextColor);
    field->setBackColor(kFieldColor);
    field->setFrameColor(kTextColor);
    field->setText("440Hz");
    settle();
  }
  const CRect rect{40, 100, 75, 112};
  CTextEdit* field;
};

TEST_F(TextEditTest, ClickOpensTheEditBoxAndACommitTellsTheListener) {
  backend->answerText("1k2");
  backend->press(CPoint(50, 105));
  ASSERT_EQ(backend->textRequests().size(), 1u);
  const kit::TextEntryRequest& request = backend->textRequests()[0];
  EXPECT_EQ(request.rect, rect);
  EXPECT_EQ(request.text, "440Hz");
  EXPECT_EQ(request.fontColor, kTextColor);
  EXPECT_EQ(request.backColor, kFieldColor);
  EXPECT_EQ(request.align, kCenterText);
  EXPECT_STREQ(field->getText(), "1k2");
  // The new text is not turned into a number: the listener hears of the change while the control's
  // value is still 0.
  EXPECT_EQ(log.take(), (Lines{"changed 49 0"}));
  EXPECT_EQ(frame->getFocusView(), nullptr);
}

// Three ways to leave the field without a change: no queued answer, the same text, and the same
// text with a line end that is cut off before the comparison.
TEST_F(TextEditTest, CancelOrAnUnchangedTextChangesNothingAndTellsNobody) {
  backend->press(CPoint(50, 105));  // no answer: cancelled
  EXPECT_STREQ(field->getText(), "440Hz");
  backend->answerText("440Hz");  // focused and left, or the same text typed again
  backend->press(CPoint(50, 105));
  EXPECT_STREQ(field->getText(), "440Hz");
  EXPECT_TRUE(log.all().empty());
  backend->answerText("440Hz\n");  // what the edit box hands back is read as one line first
  backend->press(CPoint(50, 105));
  EXPECT_TRUE(log.all().empty());
}

// 300 characters are cut to 255, and the copy needs one more byte for the terminator. A text of
// several lines is cut at the first line end, here the carriage return.
TEST_F(TextEditTest, CommittedTextIsOneBoundedLine) {
  backend->answerText(std::string(300, '7'));
  backend->press(CPoint(50, 105));
  EXPECT_EQ(std::strlen(field->getText()), CTextEdit::kMaxTextLength);
  char copy[CTextEdit::kMaxTextLength + 1];
  field->getText(copy);
  EXPECT_EQ(std::string(copy), std::string(255, '7'));

  backend->answerText("12.5\r\nrest");
  backend->press(CPoint(50, 105));
  EXPECT_STREQ(field->getText(), "12.5");
}

// Relies on the clean state after setup: repeating the text must not cause a redraw. A null
// pointer counts as empty text, which leaves the bare background.
TEST_F(TextEditTest, SetTextMarksDirtyOnlyWhenTheTextChanges) {
  field->setText("440Hz");
  EXPECT_FALSE(field->isDirty());
  field->setText("1.00kHz");
  EXPECT_TRUE(field->isDirty());
  frame->idle();
  EXPECT_FALSE(inkBox(rect).isEmpty());
  field->setText(nullptr);
  EXPECT_STREQ(field->getText(), "");
  frame->idle();
  EXPECT_TRUE(inkBox(rect).isEmpty());
}

class OptionMenuTest : public TextControlsTest {
protected:
  // Index 2, "LimHard", is the starting choice that the tests below compare with.
  OptionMenuTest() {
    menu = add(new COptionMenu(CRect(100, 90, 141, 101), &listener, 45, background, nullptr, kCheckStyle));
    menu->setBackOffset(CPoint(100, 90));
    for (const char* entry : {"Off", "LimSoft", "LimHard", "Sat", "SatWarm", "SatTape", "SatTube", "SatHard"})
      menu->addEntry(entry);
    menu->setValue(2.f);
    menu->setCurrent(2);
    settle();
  }
  COptionMenu* menu;
};

TEST_F(OptionMenuTest, ChoosingAnEntryMakesItCurrentAndTellsTheListener) {
  backend->answerMenu(7);
  backend->press(CPoint(110, 95));
  ASSERT_EQ(backend->menuRequests().size(), 1u);
  const kit::PopupMenuRequest& request = backend->menuRequests()[0];
  EXPECT_EQ(request.anchor, CRect(100, 90, 141, 101));
  EXPECT_EQ(request.items.size(), 8u);
  EXPECT_EQ(request.items[7], "SatHard");
  // The request was made before the answer took effect, so it still marks the old entry, 2, while
  // the menu itself is already at 7.
  EXPECT_EQ(request.checkedIndex, 2);
  EXPECT_EQ(menu->getCurrent(), 7);
  EXPECT_EQ(menu->getLastResult(), 7);
  EXPECT_EQ(log.take(), (Lines{"changed 45 7"}));
}

// With eight entries the last index is 7, so 8 is one too far. It is treated like the dismissal:
// the choice stays at 2 and the last result is -1.
TEST_F(OptionMenuTest, DismissedOrImpossibleAnswersChangeNothing) {
  backend->answerMenu(-1);
  backend->answerMenu(8);
  backend->press(CPoint(110, 95));
  backend->press(CPoint(110, 95));
  EXPECT_EQ(menu->getCurrent(), 2);
  EXPECT_EQ(menu->getLastResult(), -1);
  EXPECT_TRUE(log.all().empty());
}

TEST_F(OptionMenuTest, EntriesAndTheCurrentIndex) {
  EXPECT_FALSE(menu->setCurrent(8));
  EXPECT_FALSE(menu->setCurrent(-1));
  EXPECT_EQ(menu->getCurrent(), 2);
  char entry[256];
  EXPECT_TRUE(menu->getEntry(2, entry));
  EXPECT_STREQ(entry, "LimHard");
  EXPECT_FALSE(menu->getEntry(9, entry));
  // Inserting at index 0 puts the entry in front of the others and makes nine of them.
  menu->addEntry("First", 0);
  menu->getEntry(0, entry);
  EXPECT_STREQ(entry, "First");
  EXPECT_EQ(menu->getNbEntries(), 9);
  // Without the check style the request carries -1, so no entry is marked.
  menu->setStyle(0);
  backend->press(CPoint(110, 95));
  EXPECT_EQ(backend->menuRequests().back().checkedIndex, -1);
}

// A shorter word has to draw in from both sides; aligned left or right, one edge would stay nearly
// where it was.
TEST_F(OptionMenuTest, ShowsTheCurrentEntryCentred) {
  const CRect rect(100, 90, 141, 101);
  const CRect before = inkBox(rect);
  menu->setCurrent(0);  // "Off": narrower
  frame->idle();
  const CRect after = inkBox(rect);
  EXPECT_GT(after.left, before.left);
  EXPECT_LT(after.right, before.right);
  const int mid = rect.left + rect.width() / 2;
  // The middle is 100 + 41 / 2 = 120. One pixel of slack allows for the whole-number halves and
  // the blank columns beside glyphs.
  EXPECT_LE(std::abs((after.left + after.right) / 2 - mid), 1);
}

}  // namespace
