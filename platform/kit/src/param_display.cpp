/*
 * Turns a control's float value into text and paints it over a background. A converter set by the
 * caller, or a two-decimal default, fills a local buffer in draw, which hands it to drawText.
 * CTextEdit calls drawText with its own text instead, so the converters play no part there.
 * Painting runs from back to front: bitmap or flat fill, then bevel, then text.
 */
#include "kit/param_display.h"

#include <cstdio>

#include "kit/bitmap.h"
#include "kit/draw_context.h"

namespace {
constexpr CColor kBevelLight = {255, 255, 255, 255};
constexpr CColor kBevelDark = {0, 0, 0, 255};
}  // namespace

CParamDisplay::CParamDisplay(const CRect& rect, CBitmap* background, long displayStyle)
    : CControl(rect, nullptr, 0, background), style(displayStyle) {}

void CParamDisplay::setStringConvert(void (*convert)(float, char*)) {
  stringConvert = convert;
  // Each overload clears the other's pointer, so at most one converter is set; passing null
  // restores the default format.
  stringConvert2 = nullptr;
  setDirty();
}

void CParamDisplay::setStringConvert(void (*convert)(float, char*, void*), void* data) {
  stringConvert2 = convert;
  stringConvert = nullptr;
  userData = data;
  setDirty();
}

void CParamDisplay::draw(CDrawContext* context) {
  // Room past the 256 characters a converter may write, so a sloppy one cannot reach the stack.
  char string[512] = {};
  if (stringConvert2) stringConvert2(value, string, userData);
  else if (stringConvert) stringConvert(value, string);
  else std::snprintf(string, sizeof string, "%2.2f", static_cast<double>(value));
  string[255] = '\0';
  drawText(context, string);
}

void CParamDisplay::drawText(CDrawContext* context, const char* string, CBitmap* newBack) {
  // Cleared before the style check, so a display with kNoDrawStyle does not stay dirty.
  setDirty(false);
  if (style & kNoDrawStyle) return;

  if (CBitmap* back = newBack ? newBack : pBackground) {
    if (bTransparencyEnabled) back->drawTransparent(context, size, backOffset);
    else back->draw(context, size, backOffset);
  } else if (!bTransparencyEnabled) {
    context->setFillColor(backColor);
    context->fillRect(size);
    if (!(style & (k3DIn | k3DOut | kNoFrame))) {
      context->setFrameColor(frameColor);
      // The frame lies inside size: a right edge of 50 puts its line at x = 49.
      context->drawRect(CRect(size.left, size.top, size.right - 1, size.bottom - 1));
    }
  }

  if (style & (k3DIn | k3DOut)) {
    // If both 3D bits are set, k3DIn wins.
    const bool in = style & k3DIn;
    const CCoord r = size.right - 1;
    const CCoord b = size.bottom - 1;
    context->setFrameColor(in ? kBevelDark : kBevelLight);
    context->moveTo(CPoint(size.left, b));
    context->lineTo(CPoint(size.left, size.top));
    context->lineTo(CPoint(r, size.top));
    context->setFrameColor(in ? kBevelLight : kBevelDark);
    context->moveTo(CPoint(r, size.top + 1));
    context->lineTo(CPoint(r, b));
    context->lineTo(CPoint(size.left, b));
  }

  if (!(style & kNoTextStyle) && string) {
    context->setFont(fontID, 0, txtFace);
    context->setFillColor(backColor);
    if (style & kShadowText) {
      CRect shadow = size;
      shadow.offset(1, 1);
      context->setFontColor(shadowColor);
      context->drawStringInBox(string, shadow, false, horiTxtAlign, textMargin, textEndMargin);
    }
    context->setFontColor(fontColor);
    context->drawStringInBox(string, size, !bTextTransparencyEnabled, horiTxtAlign, textMargin, textEndMargin);
  }
}
