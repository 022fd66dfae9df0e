// The frequency-response graph: the seven band curves in their colours and the total curve as a
// black line with a grey outline, drawn from the effect's curve arrays. Ignores the mouse.
#pragma once

#include <array>
#include <functional>

#include "kit/view.h"

class CResponseDisplay : public CControl {
 public:
  static constexpr int kCurveCount = 8;  // the total curve, then LowCut to HighCut

  // curves: kCurveCount arrays owned by the effect, at least the display's width long each,
  // a linear magnitude per pixel column or 0 and below where there is nothing to draw;
  // beforeDraw, when given, brings them up to date at every draw.
  CResponseDisplay(const CRect& size, CControlListener* listener, CBitmap* background,
                   const std::array<const double*, kCurveCount>& curves, std::function<void()> beforeDraw = {});

  // Marks the display for redraw after the curves have changed.
  virtual void refresh();
  // The Scale factor: +24 x factor dB reaches the top edge.
  virtual void setScale(float factor);
  float getScale() const { return scale; }

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;

 private:
  std::array<const double*, kCurveCount> curves;
  std::function<void()> beforeDraw;
  int width;
  int height;
  float scale = 1.0f;
};
