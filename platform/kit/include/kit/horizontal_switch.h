#pragma once

#include "kit/view.h"

// A row of positions: the value is position / (positions - 1); the bitmap holds one frame of
// heightOfOneImage per position from offset downwards. Dragging picks the position under
// the pointer, the control's width divided evenly.
class CHorizontalSwitch : public CControl {
public:
  CHorizontalSwitch(const CRect& size, CControlListener* listener, long tag, long subPixmaps, CCoord heightOfOneImage,
                    long iMaxPositions, CBitmap* background, const CPoint& offset = CPoint(0, 0));

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;

protected:
  long subPixmaps;
  CCoord heightOfOneImage;
  long iMaxPositions;
  CPoint offset;
};
