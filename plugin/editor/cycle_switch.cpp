/*
 * Stores the state index itself in value, so drawing scales it to a row and clicking advances it
 * modulo states.
 */
#include "cycle_switch.h"

#include "kit/bitmap.h"
#include "kit/draw_context.h"

// At least one state is kept, because draw and mouse both divide by states.
CCycleSwitch::CCycleSwitch(const CRect& rect, CControlListener* l, long t, CBitmap* bitmap, long stateCount)
    : CControl(rect, l, t, bitmap), states(stateCount > 0 ? stateCount : 1) {}

void CCycleSwitch::draw(CDrawContext* context) {
  if (pBackground) {
    // With 4 states in 80 pixels, value 2 gives row 40.
    const auto offset = static_cast<CCoord>(static_cast<float>(pBackground->getHeight()) * value / static_cast<float>(states));
    pBackground->draw(context, size, CPoint(0, offset));
  }
  setDirty(false);
}

void CCycleSwitch::mouse(CDrawContext* context, CPoint&, long buttons) {
  if (!bMouseEnabled) return;
  if (buttons == -1) buttons = context->getMouseButtons();
  if (!(buttons & kLButton)) return;
  value = static_cast<float>((static_cast<long>(value) + 1) % states);
  draw(context);
  notify(context);
}
