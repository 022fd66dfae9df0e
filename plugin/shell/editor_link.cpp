#include "editor_link.h"

#include "eq_editor.h"
#include "eq_effect.h"

namespace editor_link {

AEffEditor* createEditor(EqEffect& effect) { return new EqEditor(&effect, effect); }

void parameterChanged(AEffEditor* editor, VstInt32 index, float value) {
  if (!editor) return;
  static_cast<AEffGUIEditor*>(editor)->setParameter(index, value);
  editor->postUpdate();
}

void programChanged(AEffEditor* editor) {
  if (editor) editor->postUpdate();
}

// A replaced editor (tests attach their own) is no EqEditor and has no hooks.
void effectSuspended(AEffEditor* editor) {
  if (auto* eqEditor = dynamic_cast<EqEditor*>(editor)) eqEditor->onEffectSuspend();
}

void effectResumed(AEffEditor* editor) {
  if (auto* eqEditor = dynamic_cast<EqEditor*>(editor)) eqEditor->onEffectResume();
}

}  // namespace editor_link
