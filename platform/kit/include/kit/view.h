// Views and controls. A control's value lives between its minimum and maximum; the
// control counts as dirty while its value differs from the value it last drew (oldValue)
// or while it has been marked dirty. Drawing clears both.
#pragma once

#include "kit/geometry.h"
#include "kit/input.h"
#include "kit/reference_counter.h"

class CBitmap;
class CControl;
class CDrawContext;
class CFrame;

class CView : public CReferenceCounter {
public:
  explicit CView(const CRect& size);
  ~CView() override;

  virtual void draw(CDrawContext* context);
  // buttons -1 means: read them from the context.
  virtual void mouse(CDrawContext* context, CPoint& where, long buttons = -1);
  virtual bool onWheel(CDrawContext* context, const CPoint& where, float distance);
  virtual long onKeyDown(CKeyCode& key);  // 1 handled, -1 not
  virtual long onKeyUp(CKeyCode& key);
  virtual bool hitTest(const CPoint& where, long buttons = -1);
  // Draws now if dirty.
  virtual void update(CDrawContext* context);
  virtual void takeFocus(CDrawContext* context = nullptr);
  virtual void looseFocus(CDrawContext* context = nullptr);

  virtual bool isDirty() const { return bDirty; }
  virtual void setDirty(bool val = true) { bDirty = val; }
  void invalid() { setDirty(true); }

  virtual void setMouseEnabled(bool enabled) { bMouseEnabled = enabled; }
  bool getMouseEnabled() const { return bMouseEnabled; }
  virtual void setTransparency(bool enabled) { bTransparencyEnabled = enabled; }
  bool getTransparency() const { return bTransparencyEnabled; }

  // The view keeps its own reference to the bitmap.
  virtual void setBackground(CBitmap* background);
  CBitmap* getBackground() const { return pBackground; }

  void getViewSize(CRect& rect) const { rect = size; }
  const CRect& getViewSize() const { return size; }
  // Moves the view; the mouseable area follows.
  virtual void setViewSize(const CRect& rect);
  void getMouseableArea(CRect& rect) const { rect = mouseableArea; }
  const CRect& getMouseableArea() const { return mouseableArea; }
  void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
  CCoord getWidth() const { return size.width(); }
  CCoord getHeight() const { return size.height(); }

  CFrame* getFrame() const { return pParentFrame; }
  // Lets the frame redraw dirty views (and the host idle) during a gesture.
  void doIdleStuff();

  // Called by the frame when the view is added to it or taken out.
  virtual void attached(CFrame* frame) { pParentFrame = frame; }
  virtual void removed(CFrame*) { pParentFrame = nullptr; }

protected:
  CRect size;
  CRect mouseableArea;
  CFrame* pParentFrame = nullptr;
  CBitmap* pBackground = nullptr;
  bool bDirty = false;
  bool bMouseEnabled = true;
  bool bTransparencyEnabled = false;
};

class CControlListener {
public:
  virtual ~CControlListener() = default;
  virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
};

class CControl : public CView {
public:
  CControl(const CRect& size, CControlListener* listener = nullptr, long tag = 0, CBitmap* background = nullptr);

  virtual void setValue(float val) { value = val; }
  virtual float getValue() const { return value; }
  virtual void setMin(float val) { vmin = val; }
  virtual float getMin() const { return vmin; }
  virtual void setMax(float val) { vmax = val; }
  virtual float getMax() const { return vmax; }
  virtual void setOldValue(float val) { oldValue = val; }
  virtual float getOldValue() const { return oldValue; }
  virtual void setDefaultValue(float val) { defaultValue = val; }
  virtual float getDefaultValue() const { return defaultValue; }
  virtual void setTag(long val) { tag = val; }
  long getTag() const { return tag; }
  virtual void setListener(CControlListener* l) { listener = l; }
  CControlListener* getListener() const { return listener; }
  virtual void setWheelInc(float val) { wheelInc = val; }
  virtual float getWheelInc() const { return wheelInc; }
  void setBackOffset(const CPoint& offset) { backOffset = offset; }
  const CPoint& getBackOffset() const { return backOffset; }

  // Limits the value to minimum .. maximum.
  virtual void bounceValue();
  // Ctrl and the left button alone: back to the default value, listener told if it moved.
  virtual bool checkDefaultValue(CDrawContext* context, long button);

  // Tell the editor, through the frame, that a gesture on this control's parameter starts or ends.
  void beginEdit();
  void endEdit();

  bool isDirty() const override;
  void setDirty(bool val = true) override;

protected:
  void notify(CDrawContext* context) {
    if (listener) listener->valueChanged(context, this);
  }

  CControlListener* listener;
  long tag;
  float oldValue = 1.f;
  float defaultValue = 0.5f;
  float value = 0.f;
  float vmin = 0.f;
  float vmax = 1.f;
  float wheelInc = 0.1f;
  CPoint backOffset;
};
