/*
 * Steps value down or up by 1/steps depending on which half is pressed, while state only picks the
 * arrow picture. A click reports the changed value, waits until the button word is zero, then
 * returns to rest and reports once more. The wheel path skips the wait and leaves state alone.
 */
#include "mode_rocker.h"

#include "kit/bitmap.h"
#include "kit/draw_context.h"
#include "kit/frame.h"

namespace {

// A real mouse is polled this often while the rocker waits for everything to be let go.
constexpr std::uint32_t kReleasePollMs = 10;

}  // namespace

CModeRocker::CModeRocker(const CRect& rect, CControlListener* l, long t, CCoord imageHeight, CBitmap* bitmap,
                         long stepCount, long rockerStyle)
    : CRockerSwitch(rect, l, t, imageHeight, bitmap, CPoint(0, 0), rockerStyle), steps(stepCount > 0 ? stepCount : 1) {
  vmin = 0.0f;
  vmax = 1.0f;
}

void CModeRocker::draw(CDrawContext* context) {
  const CCoord frame = state == 1.0f ? 2 : state == 0.0f ? 1 : 0;
  if (pBackground) pBackground->draw(context, size, CPoint(0, frame * heightOfOneImage));
  setDirty(false);
}

void CModeRocker::mouse(CDrawContext* context, CPoint& where, long buttons) {
  if (!bMouseEnabled) return;
  if (buttons == -1) buttons = context->getMouseButtons();
  if (!(buttons & kLButton)) return;

  const float before = state;
  const CCoord half = (size.right - size.left) / 2;
  const float step = 1.0f / static_cast<float>(steps);
  beginEdit();
  const bool inHeight = where.v >= size.top && where.v <= size.bottom;
  // Left is tested first, so a press exactly on the middle column steps down.
  if (inHeight && where.h >= size.left && where.h <= size.left + half) {
    state = -1.0f;
    value -= step;
  } else if (inHeight && where.h >= size.left + half && where.h <= size.right) {
    state = 1.0f;
    value += step;
  } else {
    state = before;
  }
  // For a value from 0 to just below 1, one correction is enough because step is at most 1: with 8
  // steps, 0.875 up reaches 1 and wraps to 0, and 0 down wraps to 0.875.
  if (value >= 1.0f) value -= 1.0f;
  if (value < 0.0f) value += 1.0f;
  if (isDirty()) notify(context);

  context->getMouseLocation(where);
  doIdleStuff();
  while (context->getMouseButtons() != 0) {
    if (pParentFrame) pParentFrame->getBackend().sleep(kReleasePollMs);
  }
  endEdit();

  state = 0.0f;
  // Going back to the resting picture does not alter value, so the control is marked dirty by
  // hand.
  setDirty(true);
  notify(context);
}

bool CModeRocker::onWheel(CDrawContext* context, const CPoint&, float distance) {
  if (!bMouseEnabled) return false;
  const float step = 1.0f / static_cast<float>(steps);
  // No wrap-around here: the effect limits the stored value, and the second report sends that.
  value += distance > 0.0f ? -step : step;
  if (isDirty()) notify(context);
  notify(context);
  return true;
}
