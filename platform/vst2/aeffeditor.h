// Editor bases: AEffEditor is what the effect's dispatcher talks to,
// AEffGUIEditor adds what a drawn editor offers its effect.
#pragma once

#include "kit/frame.h"
#include "vst2_interface.h"

class AudioEffect;

class AEffEditor {
public:
  // Attaches itself to the effect, which then reports an editor and deletes it.
  explicit AEffEditor(AudioEffect* owner);
  virtual ~AEffEditor() = default;

  AEffEditor(const AEffEditor&) = delete;
  AEffEditor& operator=(const AEffEditor&) = delete;

  AudioEffect* getEffect() const { return effect; }

  virtual bool getRect(ERect** rect) {
    *rect = nullptr;
    return false;
  }
  virtual bool open(void* parentWindow) {
    systemWindow = parentWindow;
    return false;
  }
  virtual void close() { systemWindow = nullptr; }
  virtual bool isOpen() const { return systemWindow != nullptr; }
  // Performs an update posted since the last idle call.
  virtual void idle() {
    if (updateFlag) {
      updateFlag = 0;
      update();
    }
  }
  virtual void update() {}
  virtual bool onKeyDown(VstInt32 /*character*/, VstInt32 /*virtualKey*/, VstInt32 /*modifiers*/) { return false; }
  virtual bool onKeyUp(VstInt32 /*character*/, VstInt32 /*virtualKey*/, VstInt32 /*modifiers*/) { return false; }
  virtual bool setKnobMode(VstInt32 /*mode*/) { return false; }
  // Asks for a redraw at the next idle call; the effect calls it from any thread.
  virtual void postUpdate() { updateFlag = 1; }

protected:
  AudioEffect* effect;
  void* systemWindow = nullptr;
  volatile int updateFlag = 0;
};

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
