/*
 * Lets a first left press merely start the timer and acts on the press that completes the pair.
 * Without modifiers or other buttons, mouse tracks the pointer until release; otherwise it toggles
 * value and reports once. Both paths end by zeroing value and notifying again.
 */
#include "double_click_button.h"

#include "kit/bitmap.h"
#include "kit/draw_context.h"
#include "kit/frame.h"

namespace {

constexpr long kButtonsAndModifiers = kMouseButtonBits | kModifierBits;

}  // namespace

CDoubleClickButton::CDoubleClickButton(const CRect& rect, CControlListener* l, long t, CCoord imageHeight,
                                       CBitmap* bitmap)
    : CControl(rect, l, t, bitmap), heightOfOneImage(imageHeight) {}

void CDoubleClickButton::draw(CDrawContext* context) {
  bounceValue();
  if (pBackground) pBackground->draw(context, size, CPoint(0, value != 0.0f ? heightOfOneImage : 0));
  setDirty(false);
}

void CDoubleClickButton::mouse(CDrawContext* context, CPoint& where, long buttons) {
  if (!bMouseEnabled) return;
  if (buttons == -1) buttons = context->getMouseButtons();
  if (!(buttons & kLButton)) return;
  // The frame supplies the clock, so it is tested before press is called.
  if (!pParentFrame || !doubleClick.press(pParentFrame->getTicks(), pParentFrame->getDoubleClickTime())) return;

  const float atPress = value;
  if ((buttons & kButtonsAndModifiers) == kLButton) {
    beginEdit();
    long now = buttons;
    // The body runs before the buttons are read again, so even a very short press is handled once.
    do {
      value = size.pointInsideInclusive(where) ? 1.0f - atPress : atPress;
      if (isDirty()) notify(context);
      context->getMouseLocation(where);
      doIdleStuff();
      now = context->getMouseButtons();
    } while ((now & kButtonsAndModifiers) == kLButton);
    endEdit();
  } else {
    value = value != 0.0f ? 0.0f : 1.0f;
    notify(context);
  }
  value = 0.0f;
  notify(context);
}
