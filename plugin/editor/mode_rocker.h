// Left and right arrows stepping a mode value in steps of 1/steps, wrapping round at both ends
// on a click; the wheel steps without wrapping.
#pragma once

#include "kit/rocker_switch.h"

class CModeRocker : public CRockerSwitch {
 public:
  // bitmap: three frames of heightOfOneImage, left pressed, at rest, right pressed.
  CModeRocker(const CRect& size, CControlListener* listener, long tag, CCoord heightOfOneImage, CBitmap* bitmap,
              long steps, long style = kHorizontal);

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
  bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;

  // -1 while the left arrow is held, +1 while the right one is, 0 otherwise.
  float getState() const { return state; }
  long getSteps() const { return steps; }

 private:
  long steps;
  float state = 0.0f;
};
