// An invisible area that reports a left click to its listener; the background shows through.
#pragma once

#include "kit/view.h"

class CClickArea : public CControl {
 public:
  CClickArea(const CRect& size, CControlListener* listener, long tag);

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
};
