// The frame: the editor window's one view container. It owns its views (in drawing order:
// a later view lies above an earlier one), its frame buffer and its platform backend.
#pragma once

#include <memory>
#include <vector>

#include "kit/backend.h"
#include "kit/draw_context.h"
#include "kit/view.h"

// What a frame needs from the editor that owns it.
class CFrameEditor {
public:
  virtual ~CFrameEditor() = default;
  virtual void beginEdit(long tag) = 0;
  virtual void endEdit(long tag) = 0;
  // Called once per step of a gesture's loop, before the frame redraws; a plug-in editor
  // lets its host idle here.
  virtual void doIdleStuff() {}
};

class CFrame : public CView, private kit::BackendClient {
public:
  // In the host's window, with the backend the system backend factory makes for it.
  CFrame(const CRect& size, void* systemWindow, CFrameEditor* editor);
  CFrame(const CRect& size, std::unique_ptr<kit::KitBackend> backend, CFrameEditor* editor = nullptr);
  // Forgets every view it holds.
  ~CFrame() override;

  // Takes over the creator's reference.
  bool addView(CView* view);
  bool removeView(CView* view, bool withForget = true);
  void removeAll(bool withForget = true);
  bool isChild(const CView* view) const;
  long getNbViews() const { return static_cast<long>(views.size()); }
  CView* getView(long index) const;

  // Only the modal view gets mouse, wheel and keys while it is set. Refused (false) while
  // another view is modal.
  bool setModalView(CView* view);
  CView* getModalView() const { return modalView; }
  void setFocusView(CView* view);
  CView* getFocusView() const { return focusView; }

  // Shown where no background bitmap covers the frame.
  void setBackgroundColor(const CColor color) { backgroundColor = color; bDirty = true; }
  CColor getBackgroundColor() const { return backgroundColor; }

  void setKnobMode(long mode) { knobMode = mode; }
  long getKnobMode() const { return knobMode; }

  void beginEdit(long tag);
  void endEdit(long tag);
  CFrameEditor* getEditor() const { return editor; }

  // Redraws what is dirty and shows it. Does nothing when nothing is dirty.
  void idle();
  // The editor's idle, then idle(): what a gesture's loop calls on each step.
  void doIdleStuff();
  // Draws everything now and shows it.
  void redraw();
  void draw(CDrawContext* context = nullptr) override;
  // Shows what was drawn into the frame buffer since the last flush.
  void flush();

  void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
  bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
  // At the pointer's current place.
  bool onWheel(float distance);
  // To the focus view, else the modal view, else the mouse-enabled view under the pointer.
  long onKeyDown(CKeyCode& key) override;
  long onKeyUp(CKeyCode& key) override;

  std::uint32_t getTicks() const { return backend->ticks(); }
  std::uint32_t getDoubleClickTime() const { return backend->doubleClickTime(); }

  CDrawContext* getDrawContext() { return &context; }
  kit::KitBackend& getBackend() const { return *backend; }
  const kit::PixelBuffer& getFrameBuffer() const { return frameBuffer; }

private:
  void windowMouseDown(CPoint where, long buttons) override;
  bool windowWheel(CPoint where, float distance) override;
  long windowKeyDown(CKeyCode& key) override;
  void windowExpose(const CRect& area) override;

  CView* viewAt(const CPoint& where, long buttons) const;
  void drawViews(CDrawContext* target);

  std::unique_ptr<kit::KitBackend> backend;
  CFrameEditor* editor;
  kit::PixelBuffer frameBuffer;
  CDrawContext context;
  std::vector<CView*> views;
  std::vector<CRect> redrawnAreas;
  CView* modalView = nullptr;
  CView* focusView = nullptr;
  long knobMode = kCircularMode;
  CColor backgroundColor = kBlackCColor;
  bool inIdle = false;
};
