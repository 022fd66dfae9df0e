// VstHost: parameters, programs, chunks and output names. Every index is tested against the
// counts the operations name, and nothing reaches a plug-in that is not loaded.
#include <cstdlib>
#include <cstring>

#include "host/generic_editor.h"
#include "host/vst_host.h"

namespace {

// getProgramName copies this many bytes whatever the length of the name, so its callers must
// supply a buffer of at least 64 bytes.
constexpr int kProgramNameBytes = 64;
constexpr int kTextBytes = 32;
// The C library's generator answers 0..RAND_MAX, which is 32767 in the Windows runtime.
constexpr float kRandomTop = 32767.0f;

}  // namespace

thread_local const VstHost* VstHost::settingParameter = nullptr;

// Answers the host's own programCount, the bound for the name cache, while setProgram tests its
// index against the plug-in's numPrograms.
int32_t VstHost::getNumPrograms() { return plugin ? programCount : 0; }

void VstHost::setProgram(int32_t index) {
  if (plugin && plugin->dispatcher && index >= 0 && index < plugin->numPrograms)
    plugin->dispatcher(plugin, effSetProgram, index, index, nullptr, 0.0f);
  if (filter) filter->repaintProgramBar();
  // A new program can change every parameter, so each value is read back from the plug-in and
  // shown again. This and the repaint also run when the index was refused.
  if (genericEditor)
    for (int32_t i = 0; i < getNumParams(); ++i) genericEditor->showValue(i, getParameter(i));
}

int32_t VstHost::getProgram() {
  if (!plugin || !plugin->dispatcher) return 0;
  return static_cast<int32_t>(plugin->dispatcher(plugin, effGetProgram, 0, 0, nullptr, 0.0f));
}

void VstHost::getProgramName(int32_t index, char* name) {
  if (!name) return;
  name[0] = 0;
  if (index < 0 || index >= programCount) return;
  // With indexedNames the plug-in is asked directly, which needs no program change; otherwise the
  // name comes from the cache. If neither source is there, name stays empty.
  if (indexedNames && plugin && plugin->dispatcher) {
    plugin->dispatcher(plugin, effGetProgramNameIndexed, index, -1, name, 0.0f);
  } else if (programNames) {
    std::memcpy(name, programNames[index], kProgramNameBytes);
  }
}

// The cache keeps the first 63 characters, so a name of 70 loses its last 7 there. When the index
// is out of range or there is no cache, the caller's own buffer is emptied, which is why name must
// be writable.
void VstHost::setProgramName(int32_t index, char* name) {
  if (index >= 0 && index < programCount && programNames && name) {
    std::strncpy(programNames[index], name, kProgramNameBytes - 1);
    programNames[index][kProgramNameBytes - 1] = 0;
    if (plugin && plugin->dispatcher) plugin->dispatcher(plugin, effSetProgramName, index, index, name, 0.0f);
  } else if (name) {
    name[0] = 0;
  }
  if (filter) {
    filter->markDirty();
    filter->rebuildProgramBanks();
  }
}

void VstHost::beginSetProgram() {
  if (plugin && plugin->dispatcher) plugin->dispatcher(plugin, effBeginSetProgram, 0, 0, nullptr, 0.0f);
}

void VstHost::endSetProgram() {
  if (plugin && plugin->dispatcher) plugin->dispatcher(plugin, effEndSetProgram, 0, 0, nullptr, 0.0f);
}

// The dispatcher's index tells the two kinds apart: 1 for a single program, 0 for the whole bank.
// The size travels in the value argument.
void VstHost::setChunk(bool isProgram, int32_t size, void* data) {
  if (plugin && plugin->dispatcher) plugin->dispatcher(plugin, effSetChunk, isProgram ? 1 : 0, size, data, 0.0f);
}

// The result is the chunk's size in bytes, and the plug-in puts the address of its own memory in
// data. With no plug-in the answer is 0 and data is left untouched.
int32_t VstHost::getChunk(bool isProgram, void** data) {
  if (!plugin || !plugin->dispatcher) return 0;
  return static_cast<int32_t>(plugin->dispatcher(plugin, effGetChunk, isProgram ? 1 : 0, 0, data, 0.0f));
}

int32_t VstHost::getNumParams() { return plugin ? plugin->numParams : 0; }

float VstHost::getParameter(int32_t index) {
  if (!plugin || !plugin->getParameter || index < 0 || index >= plugin->numParams) return 0.0f;
  return plugin->getParameter(plugin, index);
}

void VstHost::getParameterName(int32_t index, char* text) {
  if (!text) return;
  // Clears all 32 bytes, so text must be at least that long; the display and label methods below
  // clear only the first.
  std::memset(text, 0, kTextBytes);
  if (plugin && plugin->dispatcher && index >= 0 && index < plugin->numParams)
    plugin->dispatcher(plugin, effGetParamName, index, 0, text, 0.0f);
}

void VstHost::getParameterDisplay(int32_t index, char* text) {
  if (!text) return;
  text[0] = 0;
  if (plugin && plugin->dispatcher && index >= 0 && index < plugin->numParams)
    plugin->dispatcher(plugin, effGetParamDisplay, index, 0, text, 0.0f);
}

void VstHost::getParameterLabel(int32_t index, char* text) {
  if (!text) return;
  text[0] = 0;
  if (plugin && plugin->dispatcher && index >= 0 && index < plugin->numParams)
    plugin->dispatcher(plugin, effGetParamLabel, index, 0, text, 0.0f);
}

void VstHost::setParameter(int32_t index, float value) {
  // Marks the change as the host's own, so an audioMasterAutomate it causes is not reported back.
  const VstHost* outer = settingParameter;
  settingParameter = this;
  if (plugin && plugin->setParameter && index >= 0 && index < plugin->numParams) {
    plugin->setParameter(plugin, index, value);
    if (genericEditor) genericEditor->showValue(index, value);
  }
  settingParameter = outer;
  if (filter) filter->markDirty();
}

// Dividing by the generator's top value gives 0 to 1 with both ends included; 16384, for example,
// becomes about 0.50002. Going through setParameter keeps the generic editor in step and marks the
// filter dirty.
void VstHost::randomize() {
  for (int32_t i = 0; i < getNumParams(); ++i) setParameter(i, static_cast<float>(std::rand()) / kRandomTop);
}

void VstHost::getOutputName(int32_t index, char* name) {
  if (!name) return;
  name[0] = 0;
  if (!plugin || !plugin->dispatcher) return;
  VstPinProperties properties;
  std::memset(&properties, 0, sizeof properties);
  // A nonzero answer means that the plug-in filled in the properties; on 0 the name stays empty.
  // The whole label is copied, so name must have room for all of it.
  if (plugin->dispatcher(plugin, effGetOutputProperties, index, index, &properties, 0.0f) != 0) {
    std::memcpy(name, properties.label, sizeof properties.label);
    name[sizeof properties.label - 1] = 0;
  }
}
