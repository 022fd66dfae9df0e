/*
 * Computes the menu's size and hit test, keeps the text being typed, and paints both popups into a
 * PixelBuffer. Layout, hit test and drawing rely on the same border and row height, so they must
 * change together or clicks land on the wrong entry. Editing changes an EntryLine, and drawEntry
 * repaints the whole box from it.
 */
#include "drawn_popups.h"

#include <algorithm>

#include "kit/draw_context.h"
#include "kit/text_edit.h"
#include "kit/x11_backend.h"

namespace kit::x11 {
namespace {

constexpr CColor kMenuBack = {246, 246, 244, 255};
constexpr CColor kMenuFrame = {90, 90, 100, 255};
constexpr CColor kMenuText = {30, 30, 36, 255};
constexpr CColor kMenuHighlight = {52, 101, 164, 255};
constexpr CColor kMenuHighlightText = {255, 255, 255, 255};
constexpr int kCheckColumn = 14;
constexpr int kTextPadding = 6;
constexpr int kEntryInset = 2;

// For a row at left 1 and top 1 the stroke runs (4, 7), (7, 10), (13, 4), then again one pixel
// lower.
void drawCheck(CDrawContext& context, int left, int top) {
  // A small tick, two pixels thick, in the check column of one entry.
  const int x = left + 3;
  const int y = top + kMenuItemHeight / 2;
  for (int pass = 0; pass < 2; ++pass) {
    context.moveTo(CPoint(x, y - 1 + pass));
    context.lineTo(CPoint(x + 3, y + 2 + pass));
    context.lineTo(CPoint(x + 9, y - 4 + pass));
  }
}

}  // namespace

MenuLayout layoutMenu(const PopupMenuRequest& request) {
  const EmbeddedFont& font = fontFor(kNormalFontVerySmall);
  int widest = 0;
  for (const std::string& item : request.items) widest = std::max(widest, font.stringWidth(item));
  MenuLayout layout;
  // With an anchor 60 wide and a widest text of 50 this gives max(60, 14 + 50 + 6) + 2 = 72.
  layout.width = std::max(request.anchor.width(), kCheckColumn + widest + kTextPadding) + 2 * kMenuBorder;
  layout.height = static_cast<int>(request.items.size()) * kMenuItemHeight + 2 * kMenuBorder;
  return layout;
}

int MenuLayout::itemAt(int x, int y, int count) const {
  // Points above the first entry are refused here, since integer division rounds toward zero and y
  // = 0 would give entry 0. With three entries, y = 15 gives entry 1, and y = 43, on the bottom
  // border, gives 3 and so -1.
  if (x < 0 || x >= width || y < kMenuBorder) return -1;
  const int item = (y - kMenuBorder) / kMenuItemHeight;
  return item < count ? item : -1;
}

void drawMenu(PixelBuffer& pixels, const PopupMenuRequest& request, int highlighted) {
  CDrawContext context(nullptr, &pixels);
  context.setFillColor(kMenuBack);
  context.fillRect(CRect(0, 0, pixels.width, pixels.height));
  context.setFrameColor(kMenuFrame);
  context.drawRect(CRect(0, 0, pixels.width - 1, pixels.height - 1));
  for (std::size_t i = 0; i < request.items.size(); ++i) {
    const int top = kMenuBorder + static_cast<int>(i) * kMenuItemHeight;
    const CRect row(kMenuBorder, top, pixels.width - kMenuBorder, top + kMenuItemHeight);
    const bool lit = static_cast<int>(i) == highlighted;
    if (lit) {
      context.setFillColor(kMenuHighlight);
      context.fillRect(row);
    }
    const CColor ink = lit ? kMenuHighlightText : kMenuText;
    if (static_cast<long>(i) == request.checkedIndex) {
      context.setFrameColor(ink);
      drawCheck(context, row.left, top);
    }
    context.setFontColor(ink);
    context.drawString(request.items[i].c_str(), CRect(row.left + kCheckColumn, top, row.right, row.bottom), false,
                       kLeftText);
  }
}

EntryLine::EntryLine(std::string initial)
    : value(std::move(initial)), caretAt(value.size()), selected(!value.empty()) {
  // Cutting the text can leave the caret past its end, so the caret is set again; insert and erase
  // rely on caretAt not exceeding the length.
  if (value.size() > CTextEdit::kMaxTextLength) value.resize(CTextEdit::kMaxTextLength);
  caretAt = value.size();
}

void EntryLine::dropSelection() {
  if (!selected) return;
  value.clear();
  caretAt = 0;
  selected = false;
}

void EntryLine::type(char c) {
  // Comes before the length check, so that a full line that is still selected can be replaced.
  dropSelection();
  if (value.size() >= CTextEdit::kMaxTextLength) return;
  value.insert(caretAt, 1, c);
  ++caretAt;
}

void EntryLine::backspace() {
  if (selected) return dropSelection();
  if (caretAt == 0) return;
  value.erase(--caretAt, 1);
}

void EntryLine::erase() {
  if (selected) return dropSelection();
  if (caretAt < value.size()) value.erase(caretAt, 1);
}

// From a selection the caret goes to the start, whereas right() leaves it at the end, where it
// stands while the text is selected.
void EntryLine::left() {
  if (selected) {
    selected = false;
    caretAt = 0;
    return;
  }
  if (caretAt > 0) --caretAt;
}

void EntryLine::right() {
  selected = false;
  if (caretAt < value.size()) ++caretAt;
}

void EntryLine::home() {
  selected = false;
  caretAt = 0;
}

void EntryLine::end() {
  selected = false;
  caretAt = value.size();
}

void drawEntry(PixelBuffer& pixels, const TextEntryRequest& request, const EntryLine& line) {
  CDrawContext context(nullptr, &pixels);
  const CRect all(0, 0, pixels.width, pixels.height);
  context.setFillColor(request.backColor);
  context.fillRect(all);
  context.setFrameColor(request.frameColor);
  context.drawRect(CRect(0, 0, pixels.width - 1, pixels.height - 1));

  const EmbeddedFont& font = fontFor(request.font);
  const std::string& text = line.text();
  const int textWidth = font.stringWidth(text);
  const int caretOffset = font.stringWidth(std::string_view(text).substr(0, line.caret()));
  const int room = pixels.width - 2 * kEntryInset;
  int textX = kEntryInset;
  if (textWidth <= room) {
    if (request.align == kCenterText) textX = (pixels.width - textWidth) / 2;
    else if (request.align == kRightText) textX = pixels.width - kEntryInset - textWidth;
  } else {
    // Too long to show whole: keep the caret in view.
    textX = std::min(kEntryInset, pixels.width - kEntryInset - 1 - caretOffset);
  }
  const CRect inner(1, 1, pixels.width - 1, pixels.height - 1);
  // Shifted text may start left of the box; the clip keeps it off the frame line.
  context.setClipRect(inner);
  const CRect textRect(textX, 0, textX + textWidth + 1, pixels.height);
  if (line.allSelected()) {
    context.setFillColor(request.fontColor);
    context.fillRect(CRect(textX - 1, 2, textX + textWidth + 1, pixels.height - 2));
    context.setFontColor(request.backColor);
  } else {
    context.setFontColor(request.fontColor);
  }
  // textX already holds the requested alignment, so the text is drawn from the left.
  context.drawString(text.c_str(), textRect, false, kLeftText);
  if (!line.allSelected()) {
    context.setFrameColor(request.fontColor);
    const int x = textX + caretOffset;
    context.moveTo(CPoint(x, 2));
    context.lineTo(CPoint(x, pixels.height - 2));
  }
}

}  // namespace kit::x11
