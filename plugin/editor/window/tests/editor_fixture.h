// An effect with its editor, driven as a host and a person would: a host callback that records
// what the plug-in tells it, and the editor's window opened headless so the person's presses,
// drags and typed texts are scripted.
#pragma once

#include <memory>
#include <vector>

#include "eq_editor.h"
#include "eq_effect.h"
#include "kit/kit.h"

namespace editor_testing {

struct HostCall {
  VstInt32 opcode;
  VstInt32 index;
  float opt;
};

// What the test host heard since the last clear.
std::vector<HostCall>& hostCalls();
VstIntPtr VSTCALLBACK testHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
int countOf(VstInt32 opcode);
// The opt of each audioMasterAutomate for index, in order.
std::vector<float> automatedValues(VstInt32 index);

// Counts the resets, which the effect leaves to its editor.
class CountingEffect : public EqEffect {
public:
  CountingEffect() : EqEffect(testHost) {}
  void resetAll() override {
    ++resets;
    EqEffect::resetAll();
  }
  int resets = 0;
};

class EditorFixture {
public:
  EditorFixture();
  ~EditorFixture();

  EqEditor& editor() { return *static_cast<EqEditor*>(effect->getEditor()); }
  void open();
  void close() { effect->dispatcher(effEditClose, 0, 0, nullptr, 0.0f); }
  void idle() { effect->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f); }
  CFrame& frame() { return *editor().getFrame(); }
  kit::HeadlessBackend& person() { return static_cast<kit::HeadlessBackend&>(frame().getBackend()); }

  // The control whose rectangle is the given one and tag matches, null when there is none.
  CControl* controlAt(const CRect& rect, long tag);
  CControl* control(long tag);  // the first control with that tag
  CTextEdit* field(long tag) { return dynamic_cast<CTextEdit*>(control(tag)); }

  std::unique_ptr<CountingEffect> effect;
};

}  // namespace editor_testing
