/*
 * Shows the knob's value as a strip frame and turns mouse presses into value changes. A left press
 * is tested for Ctrl+click, then for a double-click, and only then starts a drag, which keeps
 * control in its own loop until the button is released. Both the reset and the drag write value
 * directly and report through notify, not through setValue.
 */
#include "strip_knob.h"

#include "kit/bitmap.h"
#include "kit/draw_context.h"
#include "kit/frame.h"
#include "knob_drag.h"

namespace {

// Masking with these bits makes the Ctrl+click test exact: with Shift or Alt also held the press
// does not match and goes on to the double-click test.
constexpr long kGestureBits = kMouseButtonBits | kShift | kControl | kAlt;

}  // namespace

CStripKnob::CStripKnob(const CRect& rect, CControlListener* l, long t, long frameCount, CCoord height, CBitmap* strip,
                       const CPoint&)
    : CKnob(rect, l, t, strip, nullptr, CPoint(0, 0)), frames(frameCount), frameHeight(height) {}

void CStripKnob::setValue(float v) {
  oldValue = value;
  value = v;
  setDirty(true);
}

void CStripKnob::draw(CDrawContext* context) {
  if (pBackground) {
    const int top = lindrel::editor::stripFrameOffset(value, static_cast<int>(frames), frameHeight);
    pBackground->draw(context, size, CPoint(0, top));
  }
  setDirty(false);
}

// Reports only a real change, so resetting a knob already at its default sends nothing.
void CStripKnob::returnToDefault(CDrawContext* context) {
  const float before = value;
  value = getDefaultValue();
  if (value != before) notify(context);
}

void CStripKnob::mouse(CDrawContext* context, CPoint& where, long buttons) {
  if (!bMouseEnabled) return;
  // -1 is the default argument and means the caller passed no button state.
  if (buttons == -1) buttons = context->getMouseButtons();
  if (!(buttons & kLButton)) return;

  if ((buttons & kGestureBits) == (kLButton | kControl)) {
    returnToDefault(context);
    return;
  }
  // Without a parent frame there is no tick count, so every press that gets here starts a drag.
  if (pParentFrame && doubleClick.press(pParentFrame->getTicks(), pParentFrame->getDoubleClickTime())) {
    returnToDefault(context);
    return;
  }
  drag(context, where, buttons);
}

void CStripKnob::drag(CDrawContext* context, CPoint& where, long buttons) {
  const float range = vmax - vmin;
  const float half = range / 2.0f;
  float old = oldValue;
  const long knobMode = pParentFrame ? pParentFrame->getKnobMode() : kCircularMode;
  const bool alt = (buttons & kAlt) != 0;
  // Alt swaps the mode: linear without Alt or circular with Alt gives true, the other two pairs
  // give false.
  const bool linear = (knobMode == kLinearMode) != alt;

  lindrel::editor::LinearKnobDrag linearDrag(value, vmin, vmax, where.h, where.v, static_cast<unsigned>(buttons),
                                             (buttons & kShift) != 0);
  if (!linear) {
    CPoint relative = where;
    relative.offset(-size.left, -size.top);
    // Starting from the press point makes the first gap zero, so the knob may jump to where it was
    // pressed.
    old = valueFromPoint(relative);
  }

  beginEdit();
  CPoint lastSeen(-1, -1);
  long now = 0;
  // The body runs at least once, so the press position is handled even if the button is already
  // up.
  do {
    now = context->getMouseButtons();
    if (where != lastSeen) {
      lastSeen = where;
      if (linear) {
        value = linearDrag.moveTo(where.h, where.v, static_cast<unsigned>(now), (now & kShift) != 0);
      } else {
        CPoint relative = where;
        relative.offset(-size.left, -size.top);
        const float u = valueFromPoint(relative);
        // The gap between the two ends cannot be jumped across.
        if (old - u > half) {
          // With a range of 0 to 1, going from 0.95 to 0.05 is a gap of 0.9, above 0.5, so the
          // value stays at the maximum. old keeps 0.95, which holds the knob there until the
          // pointer comes back within half the range.
          value = vmax;
        } else if (u - old > half) {
          value = vmin;
        } else {
          value = u;
          old = u;
        }
      }
      if (isDirty()) notify(context);
    }
    context->getMouseLocation(where);
    doIdleStuff();
  } while (now & kLButton);
  endEdit();
}
