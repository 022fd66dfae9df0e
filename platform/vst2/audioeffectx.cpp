/*
 * Turns version 2 opcodes from the host into calls on virtual methods, and wraps requests to the
 * host in typed methods. A request enters at dispatcher(), which refuses null where a buffer is
 * required, unpacks index, value, ptr and opt for the chosen handler and folds bool answers to 1
 * or 0. Opcodes it does not know go on to AudioEffect, so both classes together form one dispatch
 * chain. The other direction runs through callHost(), and two of those wrappers also refresh the
 * sampleRate and blockSize stored by the base class.
 */
#include "audioeffectx.h"

#include "aeffeditor.h"

namespace {

// Lists the opcodes whose handlers get ptr as a buffer or record they must be able to use.
// effString2Parameter and effVendorSpecific are left out, so overrides of string2parameter() and
// vendorSpecific() can receive null.
bool needsPointer(VstInt32 opcode) {
  switch (opcode) {
    case effProcessEvents:
    case effGetProgramNameIndexed:
    case effGetInputProperties:
    case effGetOutputProperties:
    case effGetEffectName:
    case effGetVendorString:
    case effGetProductString:
    case effCanDo:
    case effGetParameterProperties:
      return true;
    default:
      return false;
  }
}

}  // namespace

AudioEffectX::AudioEffectX(audioMasterCallback master, VstInt32 programs, VstInt32 params)
    : AudioEffect(master, programs, params) {}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  // Runs before the switch, so handlers for the listed opcodes need no null check of their own. A
  // new case that reads or writes through ptr belongs in needsPointer() as well.
  if (needsPointer(opcode) && !ptr) return 0;
  switch (opcode) {
    case effProcessEvents:
      return processEvents(static_cast<VstEvents*>(ptr));
    case effCanBeAutomated:
      return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
      return string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetNumProgramCategories:
      return getNumCategories();
    case effGetProgramNameIndexed:
      // The category travels in value and the program number in index, the reverse of the order in
      // which the handler takes them.
      return getProgramNameIndexed(static_cast<VstInt32>(value), index, static_cast<char*>(ptr)) ? 1 : 0;
    case effCopyProgram:
      return copyProgram(index) ? 1 : 0;
    case effGetInputProperties:
      return getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
      return getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
      return getPlugCategory();
    case effSetBypass:
      return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
      return getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorString:
      return getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProductString:
      return getProductString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorVersion:
      return getVendorVersion();
    case effVendorSpecific:
      return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
      return canDo(static_cast<char*>(ptr));
    case effGetTailSize:
      return getGetTailSize();
    case effIdle:
      return fxIdle();
    case effGetParameterProperties:
      return getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1 : 0;
    case effGetVstVersion:
      return getVstVersion();
    case effEditKeyDown:
      // Without an editor the && stops early and the answer is 0. The third argument arrives in
      // the float opt and is cut to an integer.
      return editor && editor->onKeyDown(index, static_cast<VstInt32>(value), static_cast<VstInt32>(opt)) ? 1 : 0;
    case effEditKeyUp:
      return editor && editor->onKeyUp(index, static_cast<VstInt32>(value), static_cast<VstInt32>(opt)) ? 1 : 0;
    case effSetEditKnobMode:
      return editor && editor->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
    case effBeginSetProgram:
      return beginSetProgram();
    case effEndSetProgram:
      return endSetProgram();
    case effStartProcess:
      return startProcess();
    case effStopProcess:
      return stopProcess();
    default:
      // A class that overrides dispatcher() has to pass unknown opcodes on in the same way, or
      // opening, closing and program changes stop working.
      return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}

VstInt32 AudioEffectX::canHostDo(char* text) {
  // The sign survives the cast, so a host's -1 stays distinct from 0.
  return static_cast<VstInt32>(callHost(audioMasterCanDo, 0, 0, text));
}

bool AudioEffectX::ioChanged() { return callHost(audioMasterIOChanged) != 0; }

float AudioEffectX::updateSampleRate() {
  const VstIntPtr rate = callHost(audioMasterGetSampleRate);
  // The host answers with an integer: 48000 is stored as 48000.0f, while 0 or a negative answer
  // leaves the earlier rate in place.
  if (rate > 0) sampleRate = static_cast<float>(rate);
  return sampleRate;
}

VstInt32 AudioEffectX::updateBlockSize() {
  const VstIntPtr size = callHost(audioMasterGetBlockSize);
  if (size > 0) blockSize = static_cast<VstInt32>(size);
  return blockSize;
}

VstInt32 AudioEffectX::getInputLatency() { return static_cast<VstInt32>(callHost(audioMasterGetInputLatency)); }

VstInt32 AudioEffectX::getOutputLatency() { return static_cast<VstInt32>(callHost(audioMasterGetOutputLatency)); }

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter) {
  // The host returns an address as an integer. An answer of 0 becomes a null pointer, so callers
  // must test the result before reading it.
  return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

VstInt32 AudioEffectX::getCurrentProcessLevel() {
  return static_cast<VstInt32>(callHost(audioMasterGetCurrentProcessLevel));
}

VstInt32 AudioEffectX::getAutomationState() { return static_cast<VstInt32>(callHost(audioMasterGetAutomationState)); }

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
  // Width goes out in the index argument and height in value.
  return callHost(audioMasterSizeWindow, width, height) != 0;
}

// The buffer is emptied first, so it reads as "" when the host writes nothing. text must not be
// null.
bool AudioEffectX::getHostVendorString(char* text) {
  *text = 0;
  return callHost(audioMasterGetVendorString, 0, 0, text) != 0;
}

bool AudioEffectX::getHostProductString(char* text) {
  *text = 0;
  return callHost(audioMasterGetProductString, 0, 0, text) != 0;
}

VstInt32 AudioEffectX::getHostVendorVersion() {
  return static_cast<VstInt32>(callHost(audioMasterGetVendorVersion));
}

bool AudioEffectX::updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }

// Opens an edit gesture on one parameter; endEdit() with the same index closes it.
bool AudioEffectX::beginEdit(VstInt32 index) { return callHost(audioMasterBeginEdit, index) != 0; }

bool AudioEffectX::endEdit(VstInt32 index) { return callHost(audioMasterEndEdit, index) != 0; }

bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
  // Only an answer of exactly 1 counts as success here, where the other bool wrappers accept any
  // nonzero value.
  return callHost(audioMasterProcessEvents, 0, 0, events) == 1;
}
