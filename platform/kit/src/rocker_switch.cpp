/*
 * Runs a three-position switch that springs back to the middle. A press or a wheel step sets the
 * value to -1 or 1, tells the listener, then returns to 0 and tells it again. draw picks the
 * matching picture from a vertical strip.
 */
#include "kit/rocker_switch.h"

#include "kit/bitmap.h"
#include "kit/draw_context.h"

CRockerSwitch::CRockerSwitch(const CRect& rect, CControlListener* l, long t, CCoord imageHeight, CBitmap* background,
                             const CPoint& off, long rockerStyle)
    : CControl(rect, l, t, background), heightOfOneImage(imageHeight), offset(off), style(rockerStyle) {
  setMin(-1.f);
  setMax(1.f);
  setValue(0.f);
}

void CRockerSwitch::draw(CDrawContext* context) {
  if (pBackground) {
    CPoint where = offset;
    // With images 20 high, -1 draws from row 0 of the strip, 0 from row 20 and 1 from row 40.
    // Exact comparison works because the handlers assign exactly these values.
    if (value == getMax()) where.v += 2 * heightOfOneImage;
    else if (value == (getMax() + getMin()) / 2.f) where.v += heightOfOneImage;
    if (bTransparencyEnabled) pBackground->drawTransparent(context, size, where);
    else pBackground->draw(context, size, where);
  }
  setDirty(false);
}

void CRockerSwitch::mouse(CDrawContext* context, CPoint& where, long buttons) {
  if (!bMouseEnabled) return;
  if (buttons == -1) buttons = context->getMouseButtons();
  if (!(buttons & kLButton)) return;
  const float entryState = value;
  const CCoord halfWidth = size.width() / 2;
  const CCoord halfHeight = size.height() / 2;
  beginEdit();
  do {
    const bool inside = where.h >= size.left && where.v >= size.top && where.h <= size.right && where.v <= size.bottom;
    // Dragging off the switch restores the value from before the press; dragging back in selects a
    // half again.
    if (!inside) value = entryState;
    else if (style & kHorizontal) value = where.h <= size.left + halfWidth ? -1.f : 1.f;
    else value = where.v <= size.top + halfHeight ? -1.f : 1.f;
    if (isDirty()) notify(context);
    context->getMouseLocation(where);
    doIdleStuff();
  } while (context->getMouseButtons());
  endEdit();
  value = 0.f;
  notify(context);
}

bool CRockerSwitch::onWheel(CDrawContext* context, const CPoint&, float distance) {
  if (!bMouseEnabled) return false;
  value = distance > 0.f ? -1.f : 1.f;
  if (isDirty()) notify(context);
  // One wheel step is a whole press and release, so the listener gets the return to 0 at once.
  value = 0.f;
  notify(context);
  return true;
}
