/*
 * A switch with several positions side by side, drawn from a vertical strip of equally tall
 * images. mouse() turns the pointer's horizontal position into a value and loops until the button
 * state changes, notifying the listener when the value differs. Idle steps inside the loop keep
 * the frame repainting during the drag.
 */
#include "kit/horizontal_switch.h"

#include <algorithm>

#include "kit/bitmap.h"
#include "kit/draw_context.h"

CHorizontalSwitch::CHorizontalSwitch(const CRect& rect, CControlListener* l, long t, long pixmaps, CCoord imageHeight,
                                     long positions, CBitmap* background, const CPoint& off)
    : CControl(rect, l, t, background),
      subPixmaps(pixmaps),
      heightOfOneImage(imageHeight),
      iMaxPositions(positions),
      offset(off) {}

void CHorizontalSwitch::draw(CDrawContext* context) {
  if (pBackground && subPixmaps > 0) {
    // A value outside the range shows the nearest end rather than a frame past the strip.
    const long index = std::clamp(static_cast<long>(value * static_cast<float>(iMaxPositions - 1) + 0.5f), 0L, subPixmaps - 1);
    // With 4 positions, a value of 0.67 gives 0.67 * 3 + 0.5 = 2.51, so image 2; at a height of 20
    // it starts 40 below the offset.
    const CPoint where(offset.h, offset.v + heightOfOneImage * static_cast<CCoord>(index));
    if (bTransparencyEnabled) pBackground->drawTransparent(context, size, where);
    else pBackground->draw(context, size, where);
  }
  setDirty(false);
}

void CHorizontalSwitch::mouse(CDrawContext* context, CPoint& where, long buttons) {
  if (!bMouseEnabled) return;
  if (buttons == -1) buttons = context->getMouseButtons();
  if (!(buttons & kLButton)) return;
  // Width of one position in pixels. With 90 pixels and 3 positions it is 30, so a pointer 70
  // pixels in falls in position 2 and gives the value 2 / 2 = 1.
  const double coef = static_cast<double>(size.width()) / static_cast<double>(std::max(iMaxPositions, 1L));
  beginEdit();
  do {
    const long position = coef > 0.0 ? static_cast<long>((where.h - size.left) / coef) : 0;
    value = iMaxPositions > 1 ? static_cast<float>(static_cast<double>(position) / static_cast<double>(iMaxPositions - 1)) : 0.f;
    // A drag past the right edge gives a position beyond the last, which is left to bounceValue().
    bounceValue();
    if (isDirty()) notify(context);
    context->getMouseLocation(where);
    doIdleStuff();
  } while (context->getMouseButtons() == buttons);
  endEdit();
}
