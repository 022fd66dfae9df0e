// A channel's clip light with its peak readout below it. The light shows clipping now, clipped
// earlier (kept until cleared) or off; the readout the held peak in dB, drawn with the light.
#pragma once

#include "clip_light.h"
#include "kit/view.h"

class CClipIndicator : public CControl {
 public:
  // lightBitmap: three frames stacked (clipping now, clipped earlier, off). background: the editor
  // background, which clears the readout rectangle. The control keeps a reference to both.
  CClipIndicator(const CRect& lightRect, CControlListener* listener, long tag, CBitmap* background, CBitmap* lightBitmap,
                 const CRect& readoutRect);
  ~CClipIndicator() override;

  virtual bool isLatched() const { return light.isLatched(); }
  virtual void clearLatch();
  // The clip level and the peak to show; does not mark the control dirty.
  virtual void setLevels(float level, float peak);

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;

  const lindrel::editor::ClipLight& getLight() const { return light; }
  const CRect& getReadoutRect() const { return readoutRect; }

 private:
  lindrel::editor::ClipLight light;
  CBitmap* editorBackground;
  CRect readoutRect;
};
