#pragma once

#include "kit/view.h"

enum CRockerStyle : long {
  kHorizontal = 1 << 0,
  kVertical = 1 << 1,
};

// Two arrows: the value is -1 while the left (upper) half is held, +1 for the right (lower)
// half and 0 at rest. Three frames: -1, 0 and +1 from offset downwards.
class CRockerSwitch : public CControl {
public:
  CRockerSwitch(const CRect& size, CControlListener* listener, long tag, CCoord heightOfOneImage, CBitmap* background,
                const CPoint& offset = CPoint(0, 0), long style = kHorizontal);

  void draw(CDrawContext* context) override;
  // Follows the pointer while any button is down, then returns to 0 and tells the listener.
  void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
  // One step: -1 for a positive distance, +1 otherwise, then back to 0.
  bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;

  long getStyle() const { return style; }

protected:
  CCoord heightOfOneImage;
  CPoint offset;
  long style;
};
