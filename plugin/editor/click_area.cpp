/*
 * Reports a press to the listener when the left button is down and paints nothing, so draw only
 * clears the dirty flag.
 */
#include "click_area.h"

#include "kit/draw_context.h"

CClickArea::CClickArea(const CRect& rect, CControlListener* l, long t) : CControl(rect, l, t, nullptr) {}

void CClickArea::draw(CDrawContext*) { setDirty(false); }

void CClickArea::mouse(CDrawContext* context, CPoint&, long buttons) {
  if (!bMouseEnabled) return;
  if (buttons == -1) buttons = context->getMouseButtons();
  if (buttons & kLButton) notify(context);
}
