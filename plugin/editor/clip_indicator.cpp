/*
 * Paints a clip light and its peak text in one pass from the state held in light. setLevels only
 * stores new figures, so they appear at the next draw. A left click changes nothing here: it just
 * notifies the listener, and clearLatch is a separate call.
 */
#include "clip_indicator.h"

#include "kit/bitmap.h"
#include "kit/draw_context.h"
#include "kit_colors.h"

CClipIndicator::CClipIndicator(const CRect& lightRect, CControlListener* l, long t, CBitmap* background,
                               CBitmap* lightBitmap, const CRect& readout)
    : CControl(lightRect, l, t, lightBitmap), editorBackground(background), readoutRect(readout) {
  // This reference is given back by forget in the destructor, so the bitmap stays usable for the
  // draws in between.
  if (editorBackground) editorBackground->remember();
}

CClipIndicator::~CClipIndicator() {
  if (editorBackground) editorBackground->forget();
}

void CClipIndicator::clearLatch() {
  light.clearLatch();
  setDirty(true);
}

void CClipIndicator::setLevels(float level, float peak) { light.setLevels(level, peak); }

void CClipIndicator::draw(CDrawContext* context) {
  if (pBackground) {
    // look() numbers the frame: with a bitmap 33 pixels high, ClippedEarlier (1) starts at row 11.
    const CCoord frameHeight = pBackground->getHeight() / 3;
    pBackground->draw(context, size, CPoint(0, static_cast<CCoord>(light.look()) * frameHeight));
  }
  // The readout is drawn on every draw, so a full redraw of the window shows its text again.
  if (editorBackground) editorBackground->draw(context, readoutRect, CPoint(readoutRect.left, readoutRect.top));
  const double peak = light.currentPeak;
  context->setFont(kNormalFontVerySmall);
  context->setFontColor(lindrel::editor::kitColor(lindrel::editor::peakReadoutColor(peak)));
  // The readout's frame lies just outside its rectangle.
  context->drawStringInBox(lindrel::editor::peakReadoutText(peak).c_str(), readoutRect, false, kCenterText, 1);
  setDirty(false);
}

void CClipIndicator::mouse(CDrawContext* context, CPoint&, long buttons) {
  if (!bMouseEnabled) return;
  if (buttons == -1) buttons = context->getMouseButtons();
  if (buttons & kLButton) notify(context);
}
