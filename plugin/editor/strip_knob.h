// A knob drawn as one frame of a vertical film strip. Ctrl+click or a double-click returns it to
// its default value; a drag is linear (circular with Alt, or the other way round in the frame's
// circular knob mode) with an accelerating response and fine steps with Shift.
#pragma once

#include "double_click.h"
#include "kit/knob.h"

class CStripKnob : public CKnob {
 public:
  // The last point is unused; it keeps the constructor's shape of the other strip controls.
  CStripKnob(const CRect& size, CControlListener* listener, long tag, long frames, CCoord frameHeight, CBitmap* strip,
             const CPoint& unused = CPoint(0, 0));

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
  // Stores v and marks the knob dirty even when v is the value it has, so every value set is redrawn.
  void setValue(float v) override;

  long getFrames() const { return frames; }
  CCoord getFrameHeight() const { return frameHeight; }

 private:
  void returnToDefault(CDrawContext* context);
  void drag(CDrawContext* context, CPoint& where, long buttons);

  long frames;
  CCoord frameHeight;
  lindrel::editor::DoubleClickTimer doubleClick;
};
