/*
 * A two-state button: a left press flips the value between 0 and 1 and notifies the listener at
 * once, without a drag loop.
 */
#include "kit/on_off_button.h"

#include "kit/bitmap.h"
#include "kit/draw_context.h"

COnOffButton::COnOffButton(const CRect& rect, CControlListener* l, long t, CBitmap* background)
    : CControl(rect, l, t, background) {}

void COnOffButton::draw(CDrawContext* context) {
  if (pBackground) {
    // The upper half of the bitmap shows 0 and the lower half any other value; with a height of
    // 40, the second picture starts at row 20.
    const CPoint frameTop(0, value != 0.f ? pBackground->getHeight() / 2 : 0);
    if (bTransparencyEnabled) pBackground->drawTransparent(context, size, frameTop);
    else pBackground->draw(context, size, frameTop);
  }
  setDirty(false);
}

void COnOffButton::mouse(CDrawContext* context, CPoint&, long buttons) {
  if (!bMouseEnabled) return;
  if (buttons == -1) buttons = context->getMouseButtons();
  if (!(buttons & kLButton)) return;
  value = value != 0.f ? 0.f : 1.f;
  notify(context);
}
