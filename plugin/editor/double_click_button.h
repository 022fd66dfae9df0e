// A button that acts only on the second press of a double-click: pressed while the pointer stays
// over it, released when the gesture ends. Every report means "do it" to the listener.
#pragma once

#include "double_click.h"
#include "kit/view.h"

class CDoubleClickButton : public CControl {
 public:
  // bitmap: two frames of heightOfOneImage, released then pressed.
  CDoubleClickButton(const CRect& size, CControlListener* listener, long tag, CCoord heightOfOneImage, CBitmap* bitmap);

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;

 private:
  CCoord heightOfOneImage;
  lindrel::editor::DoubleClickTimer doubleClick;
};
