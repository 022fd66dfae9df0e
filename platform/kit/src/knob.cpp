/*
 * A rotary knob whose value maps to an angle on a three-quarter circle, shown by a handle bitmap
 * or a plain line. valueToPoint() and valueFromPoint() convert between value and position, both
 * relative to the knob's top left corner. mouse() runs the whole drag in its own loop, either
 * following the pointer's angle or measuring its distance from the press. Wheel and key steps
 * change the value directly, and all of these paths notify the listener when the value has
 * changed.
 */
#include "kit/knob.h"

#include <cmath>
#include <numbers>

#include "kit/bitmap.h"
#include "kit/draw_context.h"
#include "kit/frame.h"

namespace {
constexpr double kStartAngle = 1.25 * std::numbers::pi;  // lower left, counter-clockwise from 3 o'clock
// From 1.25 pi clockwise the range ends at -0.25 pi, the lower right, which leaves a quarter turn
// free at the bottom.
constexpr double kRangeAngle = 1.5 * std::numbers::pi;   // clockwise
constexpr double kFullTurn = 2.0 * std::numbers::pi;
constexpr float kLinearRange = 200.f;                    // pixels for the whole range, unzoomed
}  // namespace

CKnob::CKnob(const CRect& rect, CControlListener* l, long t, CBitmap* background, CBitmap* handle, const CPoint& off)
    : CControl(rect, l, t, background), offset(off) {
  setHandleBitmap(handle);
}

CKnob::~CKnob() {
  if (pHandle) pHandle->forget();
}

// The knob holds one reference to its handle, taken here and given back when the handle is
// replaced or the knob is destroyed.
void CKnob::setHandleBitmap(CBitmap* handle) {
  if (handle == pHandle) return;
  if (handle) handle->remember();
  if (pHandle) pHandle->forget();
  pHandle = handle;
  setDirty();
}

void CKnob::draw(CDrawContext* context) {
  if (pBackground) {
    if (bTransparencyEnabled) pBackground->drawTransparent(context, size, offset);
    else pBackground->draw(context, size, offset);
  }
  drawHandle(context);
  setDirty(false);
}

void CKnob::drawHandle(CDrawContext* context) {
  CPoint where;
  valueToPoint(where);
  if (pHandle) {
    const CCoord w = pHandle->getWidth();
    const CCoord h = pHandle->getHeight();
    // Right and bottom are built from the left and top plus the full size, so odd sizes lose no
    // pixel: a width of 15 reaches from 7 left of the point to 8 right of it.
    const CRect handleRect(size.left + where.h - w / 2, size.top + where.v - h / 2, size.left + where.h - w / 2 + w,
                           size.top + where.v - h / 2 + h);
    pHandle->drawTransparent(context, handleRect);
    return;
  }
  const CPoint centre(size.left + size.width() / 2, size.top + size.height() / 2);
  where.offset(size.left, size.top);
  context->setLineWidth(1);
  // The shadow goes first, one pixel down and to the right, so that the handle line lies over it.
  context->setFrameColor(colorShadowHandle);
  context->moveTo(CPoint(centre.h + 1, centre.v + 1));
  context->lineTo(CPoint(where.h + 1, where.v + 1));
  context->setFrameColor(colorHandle);
  context->moveTo(centre);
  context->lineTo(where);
}

// Half of the range gives 1.25 pi - 0.75 pi = 0.5 pi, straight up: on a 40 by 40 knob with no
// inset that is the point (20, 0). The sine is subtracted because v grows downwards. An empty
// range reads as the start angle instead of dividing by zero.
void CKnob::valueToPoint(CPoint& point) const {
  const float span = vmax - vmin;
  const double fraction = span != 0.f ? (value - vmin) / span : 0.0;
  const double alpha = kStartAngle - fraction * kRangeAngle;
  const double radius = std::min(size.width(), size.height()) / 2.0 - static_cast<double>(inset);
  point.h = static_cast<CCoord>(std::lround(size.width() / 2.0 + std::cos(alpha) * radius));
  point.v = static_cast<CCoord>(std::lround(size.height() / 2.0 - std::sin(alpha) * radius));
}

// Measures how far the point lies clockwise from the start angle. A point straight right of the
// centre has the angle 0, so it is 1.25 pi along, and 1.25 / 1.5 gives about 0.83 of the range.
float CKnob::valueFromPoint(CPoint& point) const {
  const double alpha = std::atan2(size.height() / 2.0 - point.v, point.h - size.width() / 2.0);
  double turned = std::fmod(kStartAngle - alpha, kFullTurn);
  if (turned < 0.0) turned += kFullTurn;
  // The gap runs from 1.5 pi to 2 pi and is split at 1.75 pi, straight below the centre.
  if (turned > kRangeAngle) {
    // In the gap below the knob: the half next to the maximum's end reads as the maximum.
    return turned < kRangeAngle + (kFullTurn - kRangeAngle) / 2.0 ? vmax : vmin;
  }
  return vmin + static_cast<float>(turned / kRangeAngle) * (vmax - vmin);
}

void CKnob::mouse(CDrawContext* context, CPoint& where, long buttons) {
  if (!bMouseEnabled) return;
  if (buttons == -1) buttons = context->getMouseButtons();
  if (!(buttons & kLButton)) return;
  if (checkDefaultValue(context, buttons)) return;

  float old = oldValue;
  CPoint firstPoint;
  bool linear = false;
  float entryState = value;
  const float middle = (vmax - vmin) * 0.5f;
  float range = kLinearRange;
  float coef = (vmax - vmin) / range;
  long oldButtons = buttons;

  long mode = kCircularMode;
  // Alt swaps the frame's mode for this one drag: linear becomes circular, and otherwise the drag
  // becomes linear.
  const long frameMode = getFrame() ? getFrame()->getKnobMode() : kCircularMode;
  if (frameMode == kLinearMode) {
    if (!(buttons & kAlt)) mode = kLinearMode;
  } else if (buttons & kAlt) {
    mode = kLinearMode;
  }

  if (mode == kLinearMode) {
    // Shift stretches the travel for finer control: a zoomFactor of 10 would spread the range over
    // 2000 pixels.
    if (buttons & kShift) range *= zoomFactor;
    firstPoint = where;
    linear = true;
    coef = (vmax - vmin) / range;
  } else {
    CPoint relative = where;
    relative.offset(-size.left, -size.top);
    old = valueFromPoint(relative);
  }

  // A point outside the frame, so the first turn handles the press itself although the pointer has
  // not moved yet.
  CPoint lastWhere(-1, -1);
  beginEdit();
  do {
    // Read before the position is used, so the location fetched at the end of the previous turn is
    // still applied in the turn that sees the release.
    buttons = context->getMouseButtons();
    if (where != lastWhere) {
      lastWhere = where;
      if (linear) {
        // Up and right both raise the value: 10 pixels up and 5 right count as 15, which is 0.075
        // of a range of 200 pixels.
        const long diff = (firstPoint.v - where.v) + (where.h - firstPoint.h);
        if (buttons != oldButtons) {
          range = kLinearRange;
          if (buttons & kShift) range *= zoomFactor;
          const float coef2 = (vmax - vmin) / range;
          // Moves the starting value so that a change of scale causes no jump. With a start of
          // 0.2, a distance of 50 and a step going from 0.005 to 0.0005, the start becomes 0.425,
          // and both scales give 0.45.
          entryState += static_cast<float>(diff) * (coef - coef2);
          coef = coef2;
          oldButtons = buttons;
        }
        value = entryState + static_cast<float>(diff) * coef;
        bounceValue();
      } else {
        CPoint relative = where;
        relative.offset(-size.left, -size.top);
        value = valueFromPoint(relative);
        // A jump of more than half the range means the pointer crossed the gap, so the value stays
        // at the end it came from: on 0 to 1, going from 0.95 to 0.05 gives the maximum. old is
        // kept, which holds the value there until the pointer comes back within half the range.
        if (old - value > middle) value = vmax;
        else if (value - old > middle) value = vmin;
        else old = value;
      }
      if (isDirty()) notify(context);
    }
    context->getMouseLocation(where);
    doIdleStuff();
  } while (buttons & kLButton);
  endEdit();
}

bool CKnob::onWheel(CDrawContext* context, const CPoint&, float distance) {
  if (!bMouseEnabled) return false;
  const long buttons = context->getMouseButtons();
  if (buttons & kShift) value += 0.1f * distance * wheelInc;
  else value += distance * wheelInc;
  bounceValue();
  if (isDirty()) notify(context);
  // Reported as handled even at the end of the range, so CFrame does not pass the wheel to a view
  // below.
  return true;
}

long CKnob::onKeyDown(CKeyCode& key) {
  // Returning -1 lets CFrame offer the key to the next view.
  if (key.virt != kVKeyUp && key.virt != kVKeyRight && key.virt != kVKeyDown && key.virt != kVKeyLeft) return -1;
  if (!bMouseEnabled) return -1;
  float distance = 1.f;
  if (key.virt == kVKeyDown || key.virt == kVKeyLeft) distance = -distance;
  if (key.modifier & kKeyModifierShift) value += 0.1f * distance * wheelInc;
  else value += distance * wheelInc;
  bounceValue();
  // The edit is opened after the value is known to have changed, so a key pressed at the end of
  // the range produces no empty edit.
  if (isDirty()) {
    beginEdit();
    notify(getFrame() ? getFrame()->getDrawContext() : nullptr);
    endEdit();
  }
  return 1;
}
