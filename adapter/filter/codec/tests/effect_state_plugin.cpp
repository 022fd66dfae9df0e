/*
 * Loads a VST plug-in from a file and answers the StatePlugin calls through its AEffect, partly
 * from its fields and partly through the dispatcher. The constructor finds the entry point, checks
 * the magic number and opens the effect; the methods use effect without a check, so they may be
 * called only after that succeeded.
 */
#include "effect_state_plugin.h"

#include <cstring>

namespace {

VstIntPtr VSTCALLBACK answerHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  // 2400 tells the plug-in that the host speaks VST 2.4; other questions get 0.
  return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace

EffectStatePlugin::EffectStatePlugin(const std::string& path) : library(std::make_unique<PluginLibrary>(path)) {
  PluginEntry entry = library->entry("VSTPluginMain");
  // Older plug-ins export their entry point as main.
  if (!entry) entry = library->entry("main");
  if (!entry) return;
  effect = entry(answerHost);
  if (effect && effect->magic != kEffectMagic) effect = nullptr;
  if (effect) dispatch(effOpen);
}

EffectStatePlugin::~EffectStatePlugin() {
  // The library member is destroyed after this body, so the plug-in's code is still loaded while
  // it closes.
  if (effect) dispatch(effClose);
}

VstIntPtr EffectStatePlugin::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr) {
  return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
}

bool EffectStatePlugin::programsAreChunks() { return (effect->flags & effFlagsProgramChunks) != 0; }
int32_t EffectStatePlugin::getNumPrograms() { return effect->numPrograms; }
int32_t EffectStatePlugin::getNumParams() { return effect->numParams; }
int32_t EffectStatePlugin::getProgram() { return static_cast<int32_t>(dispatch(effGetProgram)); }

void EffectStatePlugin::setProgram(int32_t index) {
  if (index >= 0 && index < effect->numPrograms) dispatch(effSetProgram, index, index);
}

void EffectStatePlugin::getProgramName(int32_t index, char* name) {
  if (index >= effect->numPrograms) return;
  dispatch(effGetProgramNameIndexed, index, -1, name);
}

void EffectStatePlugin::setProgramName(int32_t index, char* name) {
  if (index < effect->numPrograms) dispatch(effSetProgramName, index, index, name);
}

float EffectStatePlugin::getParameter(int32_t index) {
  return index < effect->numParams ? effect->getParameter(effect, index) : 0.0f;
}

void EffectStatePlugin::setParameter(int32_t index, float value) {
  if (index < effect->numParams) effect->setParameter(effect, index, value);
}

// The memory that data is pointed at stays the plug-in's; the caller must not free it.
int32_t EffectStatePlugin::getBankChunk(void** data) { return static_cast<int32_t>(dispatch(effGetChunk, 0, 0, data)); }

void EffectStatePlugin::setBankChunk(int32_t size, void* data) { dispatch(effSetChunk, 0, size, data); }
