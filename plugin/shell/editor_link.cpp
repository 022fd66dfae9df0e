#include "editor_link.h"

#include "aeffeditor.h"

namespace editor_link {

// The plug-in has no editor yet: every hook below is ready for one.
AEffEditor* createEditor(EqEffect&) { return nullptr; }

void parameterChanged(AEffEditor* editor, VstInt32 index, float value) {
  if (!editor) return;
  static_cast<AEffGUIEditor*>(editor)->setParameter(index, value);
  editor->postUpdate();
}

void programChanged(AEffEditor* editor) {
  if (editor) editor->postUpdate();
}

// The editor's onEffectSuspend() and onEffectResume() go here.
void effectSuspended(AEffEditor*) {}
void effectResumed(AEffEditor*) {}

}  // namespace editor_link
