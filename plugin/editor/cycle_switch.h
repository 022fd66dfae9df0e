// A picture that steps through its states on each click: 0, 1, ..., states - 1, 0.
#pragma once

#include "kit/view.h"

class CCycleSwitch : public CControl {
 public:
  // bitmap: one frame per state, stacked from the top.
  CCycleSwitch(const CRect& size, CControlListener* listener, long tag, CBitmap* bitmap, long states);

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;

  long getStates() const { return states; }

 private:
  long states;
};
