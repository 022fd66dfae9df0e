/*
 * Holds the base behaviour of views and of controls, which add a value, a tag and a listener. A
 * view owns one reference to its background bitmap, taken in setBackground and given back on
 * replacement or destruction. Dirtiness drives redrawing: update draws a dirty view and clears the
 * flag. Edits and idle calls go up to the parent frame, if there is one.
 */
#include "kit/view.h"

#include "kit/bitmap.h"
#include "kit/draw_context.h"
#include "kit/frame.h"

CView::CView(const CRect& rect) : size(rect), mouseableArea(rect) {}

CView::~CView() {
  if (pBackground) pBackground->forget();
}

void CView::draw(CDrawContext* context) {
  if (pBackground) {
    if (bTransparencyEnabled) pBackground->drawTransparent(context, size);
    else pBackground->draw(context, size);
  }
  setDirty(false);
}

void CView::mouse(CDrawContext*, CPoint&, long) {}
bool CView::onWheel(CDrawContext*, const CPoint&, float) { return false; }
long CView::onKeyDown(CKeyCode&) { return -1; }
long CView::onKeyUp(CKeyCode&) { return -1; }
bool CView::hitTest(const CPoint& where, long) { return mouseableArea.pointInside(where); }

void CView::update(CDrawContext* context) {
  if (!isDirty()) return;
  if (context) draw(context);
  setDirty(false);
}

void CView::takeFocus(CDrawContext*) {}
void CView::looseFocus(CDrawContext*) {}

void CView::setBackground(CBitmap* background) {
  if (background == pBackground) return;
  if (background) background->remember();
  if (pBackground) pBackground->forget();
  pBackground = background;
  setDirty();
}

void CView::setViewSize(const CRect& rect) {
  size = rect;
  mouseableArea = rect;
  setDirty();
}

void CView::doIdleStuff() {
  if (pParentFrame) pParentFrame->doIdleStuff();
}

CControl::CControl(const CRect& rect, CControlListener* l, long t, CBitmap* background)
    : CView(rect), listener(l), tag(t) {
  setBackground(background);
  // A null background makes setBackground return early, so the first draw is requested here.
  bDirty = true;
}

void CControl::bounceValue() {
  if (value > vmax) value = vmax;
  else if (value < vmin) value = vmin;
}

bool CControl::checkDefaultValue(CDrawContext* context, long button) {
  if (button != (kControl | kLButton)) return false;
  beginEdit();
  value = getDefaultValue();
  // The listener is not called when the control already had its default value and was clean.
  if (isDirty()) notify(context);
  endEdit();
  return true;
}

void CControl::beginEdit() {
  if (pParentFrame) pParentFrame->beginEdit(tag);
}

void CControl::endEdit() {
  if (pParentFrame) pParentFrame->endEdit(tag);
}

// Assigning value is enough to make a control dirty; code that changes it need not call setDirty.
// Clearing the flag records the current value as the new reference.
bool CControl::isDirty() const { return value != oldValue || CView::isDirty(); }

void CControl::setDirty(bool val) {
  CView::setDirty(val);
  if (!val) oldValue = value;
}
