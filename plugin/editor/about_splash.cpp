#include "about_splash.h"

#include "kit/bitmap.h"
#include "kit/draw_context.h"
#include "kit/frame.h"

CAboutSplash::CAboutSplash(const CRect& rect, CControlListener* l, long t, CBitmap* bitmap, const CRect& display)
    : CControl(rect, l, t, bitmap), displayRect(display) {}

void CAboutSplash::draw(CDrawContext* context) {
  if (value != 0.0f && pBackground) pBackground->draw(context, size, CPoint(0, 0));
  setDirty(false);
}

bool CAboutSplash::hitTest(const CPoint& where, long buttons) {
  // The frame always passes the press's buttons; without them only the place is tested.
  if (buttons != -1 && !(buttons & kLButton)) return false;
  return size.pointInsideInclusive(where);
}

void CAboutSplash::show(CDrawContext* context) {
  if (!pParentFrame || !pParentFrame->setModalView(this)) {
    // Refused: stay hidden rather than draw the picture into the small click area.
    value = 0.0f;
    return;
  }
  savedRect = size;
  setViewSize(displayRect);
  draw(context);
}

void CAboutSplash::hide() {
  setViewSize(savedRect);
  if (pParentFrame) {
    pParentFrame->setModalView(nullptr);
    pParentFrame->redraw();
  }
}

void CAboutSplash::mouse(CDrawContext* context, CPoint&, long buttons) {
  if (!bMouseEnabled) return;
  if (buttons == -1) buttons = context->getMouseButtons();
  if (!(buttons & kLButton)) return;
  value = value != 0.0f ? 0.0f : 1.0f;
  if (value != 0.0f) {
    show(context);
  } else {
    hide();
  }
  notify(context);
  setDirty(true);
}
