#pragma once

#include "kit/view.h"

// Two frames stacked in its bitmap: the upper one while the value is 0, the lower one otherwise.
// A left click toggles the value between 0 and 1 and tells the listener.
class COnOffButton : public CControl {
public:
  COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background);

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
};
