// AEffGUIEditor: what a drawn editor on the kit offers its effect, on top of AEffEditor.
#pragma once

#include "aeffeditor.h"
#include "kit/frame.h"

// A drawn editor: owns the kit frame while its window is open (the derived editor makes
// and deletes it) and passes the host's idle, key, wheel and knob-mode calls to it.
class AEffGUIEditor : public AEffEditor, public CFrameEditor {
public:
  explicit AEffGUIEditor(AudioEffect* owner) : AEffEditor(owner) {}
  // Deletes a frame the derived editor left open.
  ~AEffGUIEditor() override;

  bool getRect(ERect** ppRect) override {
    *ppRect = &rect;
    return true;
  }
  // Stores the host's window and posts an update; the derived editor then makes its frame.
  bool open(void* parentWindow) override;
  // Open while there is a frame, so a window without a system parent (headless) counts too.
  bool isOpen() const override { return frame != nullptr; }
  // The pending update, then the frame's redraw of whatever is dirty.
  void idle() override;
  bool onKeyDown(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) override;
  bool onKeyUp(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) override;
  // Kept for the frames of later openings as well.
  bool setKnobMode(VstInt32 mode) override;
  virtual bool onWheel(float distance);
  // The effect reports every parameter change here so the controls follow it.
  virtual void setParameter(VstInt32 /*index*/, float /*value*/) {}
  virtual void draw(ERect* area);

  // The frame's calls during a gesture: the host records the edit and may idle meanwhile.
  void beginEdit(long tag) override;
  void endEdit(long tag) override;
  void doIdleStuff() override;

  CFrame* getFrame() const { return frame; }
  long getKnobMode() const { return knobMode; }

protected:
  ERect rect{};
  CFrame* frame = nullptr;
  long knobMode = kCircularMode;
  bool inIdleStuff = false;
};
