// A small click area that shows the about picture over the window; a click anywhere on the
// picture hides it again. While shown it is the frame's modal view, so nothing else gets clicks.
#pragma once

#include "kit/view.h"

class CAboutSplash : public CControl {
 public:
  // size: the click area. bitmap: the picture, shown in displayRect.
  CAboutSplash(const CRect& size, CControlListener* listener, long tag, CBitmap* bitmap, const CRect& displayRect);

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
  // Inside the current rectangle, edges included, with the left button down.
  bool hitTest(const CPoint& where, long buttons = -1) override;

  bool isShown() const { return value != 0.0f; }

 private:
  void show(CDrawContext* context);
  void hide();

  CRect displayRect;
  CRect savedRect;
};
