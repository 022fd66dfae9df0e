// The effect's four calls into its editor, and the editor's creation, kept in one place so
// that attaching the editor changes only editor_link.cpp.
#pragma once

#include "vst2_interface.h"

class AEffEditor;
class EqEffect;

namespace editor_link {

// Creates the editor, which attaches itself to the effect; null while the plug-in has none.
AEffEditor* createEditor(EqEffect& effect);

// Each does nothing when editor is null.
void parameterChanged(AEffEditor* editor, VstInt32 index, float value);
void programChanged(AEffEditor* editor);
void effectSuspended(AEffEditor* editor);
void effectResumed(AEffEditor* editor);

}  // namespace editor_link
