// A rotary knob: a background picture with a handle, turned by a circular or linear drag,
// the wheel and the arrow keys.
#pragma once

#include "kit/view.h"

class CKnob : public CControl {
public:
  // offset: where in background the knob's picture starts.
  CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background, CBitmap* handle,
        const CPoint& offset = CPoint(0, 0));
  ~CKnob() override;

  void draw(CDrawContext* context) override;
  // Ctrl+click: default value. Drag: circular or linear by the frame's knob mode, Alt
  // choosing the other one; Shift makes a linear drag zoomFactor times finer.
  void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
  // wheelInc per step, a tenth of that with Shift.
  bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
  // Up and right raise, down and left lower, by the wheel step.
  long onKeyDown(CKeyCode& key) override;

  virtual void drawHandle(CDrawContext* context);
  // The knob's scale runs clockwise from the lower left (minimum) over the top to the lower
  // right (maximum), 270 degrees about the centre. Points relative to the top-left corner.
  virtual void valueToPoint(CPoint& point) const;
  virtual float valueFromPoint(CPoint& point) const;

  void setInsetValue(long val) { inset = val; }
  void setColorHandle(const CColor color) { colorHandle = color; }
  void setColorShadowHandle(const CColor color) { colorShadowHandle = color; }
  void setHandleBitmap(CBitmap* handle);
  void setZoomFactor(float val) { zoomFactor = val; }
  float getZoomFactor() const { return zoomFactor; }

protected:
  CBitmap* pHandle = nullptr;
  CPoint offset;
  long inset = 3;
  float zoomFactor = 10.f;
  CColor colorHandle = kWhiteCColor;
  CColor colorShadowHandle = kGreyCColor;
};
