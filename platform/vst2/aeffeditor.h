// The editor base AEffEditor: what the effect's dispatcher talks to. The drawn editor's base, on
// the kit, is AEffGUIEditor in aeffguieditor.h.
#pragma once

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
