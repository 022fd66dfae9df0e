/*
 * Carries the host's editor calls to the kit frame and the frame's gesture calls back to the
 * effect. Without a frame, key and wheel calls answer false and drawing does nothing, while the
 * knob mode is still stored. During a gesture the frame can ask the host to idle, and inIdleStuff
 * stops an editor idle call nested in that request.
 */
#include "aeffguieditor.h"
#include "audioeffectx.h"

namespace {

CKeyCode keyCode(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) {
  CKeyCode key;
  key.character = character;
  // The cast keeps the low eight bits, so 0x141 would arrive as 0x41.
  key.virt = static_cast<unsigned char>(virtualKey);
  key.modifier = static_cast<unsigned char>(modifiers);
  return key;
}

}  // namespace

AEffGUIEditor::~AEffGUIEditor() { delete frame; }

bool AEffGUIEditor::open(void* parentWindow) {
  AEffEditor::open(parentWindow);
  postUpdate();
  return true;
}

void AEffGUIEditor::idle() {
  // A host idling us from inside our own gesture loop must not redraw under the gesture.
  if (inIdleStuff) return;
  // Runs first, so that what update() changes can still be handled by the frame's idle below.
  AEffEditor::idle();
  if (frame) frame->idle();
}

bool AEffGUIEditor::onKeyDown(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) {
  if (!frame) return false;
  CKeyCode key = keyCode(character, virtualKey, modifiers);
  return frame->onKeyDown(key) == 1;
}

bool AEffGUIEditor::onKeyUp(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) {
  if (!frame) return false;
  CKeyCode key = keyCode(character, virtualKey, modifiers);
  return frame->onKeyUp(key) == 1;
}

bool AEffGUIEditor::setKnobMode(VstInt32 mode) {
  knobMode = mode;
  if (frame) frame->setKnobMode(mode);
  return true;
}

bool AEffGUIEditor::onWheel(float distance) { return frame && frame->onWheel(distance); }

void AEffGUIEditor::draw(ERect*) {
  if (frame) frame->redraw();
}

void AEffGUIEditor::beginEdit(long tag) {
  if (effect) static_cast<AudioEffectX*>(effect)->beginEdit(static_cast<VstInt32>(tag));
}

void AEffGUIEditor::endEdit(long tag) {
  if (effect) static_cast<AudioEffectX*>(effect)->endEdit(static_cast<VstInt32>(tag));
}

void AEffGUIEditor::doIdleStuff() {
  inIdleStuff = true;
  // An update posted meanwhile stays pending, because the nested idle returns before updateFlag is
  // cleared.
  if (effect) effect->masterIdle();
  inIdleStuff = false;
}
