/*
 * Keeps a stacked list of views, draws them into one pixel buffer and passes the changed part to
 * the backend. Input enters through the window methods, goes to the modal view, the focus view or
 * the topmost view hit, and ends with flush(). Between events idle() repaints: the whole frame if
 * bDirty is set, otherwise the dirty views and whatever overlaps them from above. Both paths draw
 * through the shared context, whose touched area decides what flush() presents. The back of the
 * list is the top of the stack, so drawing runs forwards and hit testing backwards.
 */
#include "kit/frame.h"

#include <algorithm>

#include "kit/bitmap.h"

CFrame::CFrame(const CRect& rect, void* systemWindow, CFrameEditor* owner)
    : CFrame(rect, kit::createSystemBackend(systemWindow, rect), owner) {}

// The frame's own rectangle is moved to the origin, so a rect of (10, 20, 110, 70) gives a size of
// (0, 0, 100, 50) and a buffer of 100 by 50.
CFrame::CFrame(const CRect& rect, std::unique_ptr<kit::KitBackend> windowBackend, CFrameEditor* owner)
    : CView(CRect(0, 0, rect.width(), rect.height())),
      backend(std::move(windowBackend)),
      editor(owner),
      frameBuffer(rect.width(), rect.height()),
      context(this, &frameBuffer) {
  pParentFrame = this;
  bDirty = true;
  // Registered last, when the members that the callbacks use have been built.
  backend->setClient(static_cast<kit::BackendClient*>(this));
}

CFrame::~CFrame() {
  // Cleared before the views go, so the backend holds no pointer to a frame that is being taken
  // apart.
  backend->setClient(nullptr);
  removeAll(true);
  pParentFrame = nullptr;
}

// Puts the view on top of the stack. A view already in the list is refused: twice in the list, it
// would be drawn twice, and removeView would erase just one of the entries.
bool CFrame::addView(CView* view) {
  if (!view || isChild(view)) return false;
  views.push_back(view);
  view->attached(this);
  view->setDirty(true);
  return true;
}

bool CFrame::removeView(CView* view, bool withForget) {
  const auto found = std::find(views.begin(), views.end(), view);
  if (found == views.end()) return false;
  views.erase(found);
  // The modal and focus pointers are dropped before removed() and forget(), because forget() may
  // end the view's life. The focus view gets no looseFocus() call on this path.
  if (modalView == view) modalView = nullptr;
  if (focusView == view) focusView = nullptr;
  view->removed(this);
  if (withForget) view->forget();
  // The area the view covered must show what lies beneath it, so the whole frame is redrawn.
  bDirty = true;
  return true;
}

void CFrame::removeAll(bool withForget) {
  modalView = nullptr;
  focusView = nullptr;
  // Views forgotten one by one from the top, so none sees a half-emptied frame.
  while (!views.empty()) {
    CView* view = views.back();
    views.pop_back();
    view->removed(this);
    if (withForget) view->forget();
  }
  bDirty = true;
}

bool CFrame::isChild(const CView* view) const { return std::find(views.begin(), views.end(), view) != views.end(); }

CView* CFrame::getView(long index) const {
  if (index < 0 || index >= getNbViews()) return nullptr;
  return views[static_cast<std::size_t>(index)];
}

// A second view cannot push out the current modal view; that one has to be cleared with null
// first. Setting the same view again succeeds.
bool CFrame::setModalView(CView* view) {
  if (view && modalView && view != modalView) return false;
  modalView = view;
  return true;
}

void CFrame::setFocusView(CView* view) {
  if (view == focusView) return;
  CView* previous = focusView;
  // Switched before looseFocus() runs, so a nested call from there already sees the new focus.
  focusView = view;
  if (previous) previous->looseFocus(&context);
}

void CFrame::beginEdit(long tag) {
  if (editor) editor->beginEdit(tag);
}

void CFrame::endEdit(long tag) {
  if (editor) editor->endEdit(tag);
}

void CFrame::drawViews(CDrawContext* target) {
  // The fill is needed where the bitmap is absent or leaves part of the frame uncovered; otherwise
  // old pixels would remain there.
  if (!pBackground || pBackground->getWidth() < size.width() || pBackground->getHeight() < size.height()) {
    target->setFillColor(backgroundColor);
    target->fillRect(size);
  }
  if (pBackground) pBackground->draw(target, size);
  for (CView* view : views) {
    view->draw(target);
    view->setDirty(false);
  }
}

void CFrame::draw(CDrawContext* target) {
  drawViews(target ? target : &context);
  bDirty = false;
}

void CFrame::redraw() {
  draw(&context);
  flush();
}

void CFrame::flush() {
  CRect area = context.takeTouchedArea();
  // Views may draw past the frame's edge: in a frame 100 wide, a touched span from -5 to 20 is
  // presented as 0 to 20.
  area.bound(size);
  if (!area.isEmpty()) backend->present(frameBuffer, area);
}

void CFrame::idle() {
  // A nested call made while views are being drawn returns here, which keeps redrawnAreas from
  // being cleared in the middle of the loop below.
  if (inIdle) return;
  // Outside the guard: a press read here runs its gesture, whose own idle steps must still redraw.
  backend->processEvents();
  inIdle = true;
  if (bDirty) {
    draw(&context);
  } else {
    // Views drawn unclipped, as they may draw outside their rectangles; a view above one that
    // was redrawn is drawn again over the redrawn rectangle so that it stays on top.
    redrawnAreas.clear();
    for (CView* view : views) {
      if (view->isDirty()) {
        view->draw(&context);
        view->setDirty(false);
        redrawnAreas.push_back(view->getViewSize());
        continue;
      }
      // The loop runs from the bottom up, so the list holds areas of views below this one. With a
      // redrawn (0, 0, 50, 50) and this view at (40, 40, 90, 90), it is drawn clipped to (40, 40,
      // 50, 50).
      for (std::size_t i = 0; i < redrawnAreas.size(); ++i) {
        if (!redrawnAreas[i].rectOverlap(view->getViewSize())) continue;
        CRect overlap = redrawnAreas[i];
        overlap.bound(view->getViewSize());
        context.setClipRect(overlap);
        view->draw(&context);
        context.resetClipRect();
      }
    }
  }
  flush();
  inIdle = false;
}

void CFrame::doIdleStuff() {
  if (editor) editor->doIdleStuff();
  idle();
}

CView* CFrame::viewAt(const CPoint& where, long buttons) const {
  // A modal view shuts out the others: a point outside it finds nothing. Its mouse-enabled state
  // is not tested here, so mouse() checks it.
  if (modalView) return modalView->hitTest(where, buttons) ? modalView : nullptr;
  for (auto it = views.rbegin(); it != views.rend(); ++it)
    if ((*it)->getMouseEnabled() && (*it)->hitTest(where, buttons)) return *it;
  return nullptr;
}

void CFrame::mouse(CDrawContext* target, CPoint& where, long buttons) {
  if (!target) target = &context;
  if (buttons == -1) buttons = target->getMouseButtons();
  // A press drops the focus even if it hits no view; the pressed view can take it again in its own
  // mouse().
  setFocusView(nullptr);
  if (CView* view = viewAt(where, buttons)) {
    if (!modalView || view->getMouseEnabled()) view->mouse(target, where, buttons);
  }
}

bool CFrame::onWheel(CDrawContext* target, const CPoint& where, float distance) {
  if (!target) target = &context;
  if (modalView) return modalView->getMouseEnabled() && modalView->onWheel(target, where, distance);
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    CView* view = *it;
    // A view that returns false lets the wheel go on to the next one below.
    if (view->getMouseEnabled() && view->getMouseableArea().pointInside(where) && view->onWheel(target, where, distance))
      return true;
  }
  return false;
}

bool CFrame::onWheel(float distance) {
  const bool handled = onWheel(&context, backend->mouseLocation(), distance);
  flush();
  return handled;
}

// A result of -1 means the key was not used, and the next candidate is asked: the focus view, then
// the modal view or, without one, the view under the pointer. The focus view is not asked a second
// time there.
long CFrame::onKeyDown(CKeyCode& key) {
  long result = -1;
  if (focusView) result = focusView->onKeyDown(key);
  if (result == -1 && modalView) result = modalView->onKeyDown(key);
  if (result == -1 && !modalView) {
    if (CView* view = viewAt(backend->mouseLocation(), 0); view && view != focusView) result = view->onKeyDown(key);
  }
  flush();
  return result;
}

long CFrame::onKeyUp(CKeyCode& key) {
  long result = -1;
  if (focusView) result = focusView->onKeyUp(key);
  if (result == -1 && modalView) result = modalView->onKeyUp(key);
  flush();
  return result;
}

void CFrame::windowMouseDown(CPoint where, long buttons) {
  mouse(&context, where, buttons);
  flush();
}

bool CFrame::windowWheel(CPoint where, float distance) {
  const bool handled = onWheel(&context, where, distance);
  flush();
  return handled;
}

long CFrame::windowKeyDown(CKeyCode& key) { return onKeyDown(key); }

// The buffer still holds the last picture, so uncovering the window needs just a copy, unless a
// full redraw is pending.
void CFrame::windowExpose(const CRect& area) {
  if (bDirty) draw(&context);
  context.takeTouchedArea();
  CRect shown = area;
  shown.bound(size);
  if (!shown.isEmpty()) backend->present(frameBuffer, shown);
}
