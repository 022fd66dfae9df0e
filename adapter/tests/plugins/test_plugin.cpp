// A configurable VST 2 plug-in for the adapter's tests, built into several DLLs whose compile
// definitions choose how it behaves (CMakeLists.txt). Every form records what it is asked and
// what it asks its host (test_plugin_log.h). Audio: each output is twice the input it maps to.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "test_plugin_log.h"
#include "vst2_interface.h"

#ifndef TEST_PLUGIN_INPUTS
// These four defaults apply when the build does not define its own, so a form built without them
// has two inputs, two outputs, eight parameters and four programs.
#define TEST_PLUGIN_INPUTS 2
#endif
#ifndef TEST_PLUGIN_OUTPUTS
#define TEST_PLUGIN_OUTPUTS 2
#endif
#ifndef TEST_PLUGIN_PARAMS
#define TEST_PLUGIN_PARAMS 8
#endif
#ifndef TEST_PLUGIN_PROGRAMS
#define TEST_PLUGIN_PROGRAMS 4
#endif

namespace {

constexpr int kInputs = TEST_PLUGIN_INPUTS;
constexpr int kOutputs = TEST_PLUGIN_OUTPUTS;
constexpr int kParams = TEST_PLUGIN_PARAMS;
constexpr int kPrograms = TEST_PLUGIN_PROGRAMS;
// Size of the per-frame input array in run(). Channels from the 17th on are neither read nor
// written there.
constexpr int kMaxChannels = 16;

// One log and one set of switches for the whole DLL, shared by all the effects it makes. Being
// static it starts zeroed, so the log is empty and the switches are off.
TestPluginControl control;
bool insideMain = false;

// The AEffect must stay the first member: the host only ever hands back an AEffect pointer, and
// self() casts that address straight to the whole object. The arrays keep at least one element so
// that forms with no programs or parameters still compile.
struct TestEffect {
  AEffect effect;
  audioMasterCallback host;
  int32_t program;
  char names[kPrograms > 0 ? kPrograms : 1][64];
  float values[kParams > 0 ? kParams : 1];
  std::vector<uint8_t> chunk;  // the bank chunk of the chunk form
};

// The effect made most recently, not owned here. Closing that effect clears it even if an older
// one is still open, while closing an older one leaves it alone.
TestEffect* lastEffect = nullptr;

#ifdef TEST_PLUGIN_HAS_EDITOR
// The editor: one plain child window of the host's, sized as the rectangle answers.
HWND editorWindow = nullptr;
// An ERect is ordered top, left, bottom, right, so this is 437 high and 640 wide. It has to agree
// with the size given to CreateWindowExA below.
ERect editorRect = {0, 0, 437, 640};
#endif

// Claims the next log slot, or returns null once the log is full, so each caller tests the result.
// The increment returns the new count: an empty log goes from 0 to 1 and yields slot 0, and
// concurrent callers get different slots.
TestPluginCall* record(int32_t kind) {
  if (control.count >= TestPluginControl::kCapacity) {
    control.overflowed = 1;
    return nullptr;
  }
  TestPluginCall* call = &control.calls[InterlockedIncrement(&control.count) - 1];
  // Clearing the log only resets the count, so a reused slot still holds its old call until it is
  // wiped here.
  std::memset(call, 0, sizeof *call);
  call->kind = kind;
  call->insideMain = insideMain;
  return call;
}

// Keeps at most 63 characters plus a terminator. The target needs room for 64 bytes whatever the
// text's length, because strncpy pads the rest with zeros.
void copyText(char* to, const char* from) {
  std::strncpy(to, from, 63);
  to[63] = 0;
}

TestEffect* self(AEffect* effect) { return reinterpret_cast<TestEffect*>(effect); }

// The host is called first and logged afterwards, so the answer and any string it wrote can be
// stored. If the host calls back into the plug-in meanwhile, those entries come before this one in
// the log.
intptr_t askHost(TestEffect* plug, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  const intptr_t answer = plug->host(&plug->effect, opcode, index, value, ptr, opt);
  if (TestPluginCall* call = record(TestPluginCall::kCallback)) {
    call->opcode = opcode;
    call->index = index;
    call->value = value;
    call->opt = opt;
    call->answer = answer;
    if (ptr && (opcode == audioMasterCanDo || opcode == audioMasterGetVendorString ||
                opcode == audioMasterGetProductString))
      copyText(call->text, static_cast<const char*>(ptr));
    // For this opcode the answer itself is the address of the string, and ptr plays no part.
    if (answer && opcode == audioMasterGetDirectory) copyText(call->text, reinterpret_cast<const char*>(answer));
  }
  return answer;
}

// Both the pointer and what it points to are volatile, so the compiler must keep the write and the
// access violation really happens.
[[maybe_unused]] void faultHere() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

intptr_t answerDispatch(TestEffect* plug, int32_t opcode, int32_t index, intptr_t value, void* ptr) {
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case effOpen:
#ifdef TEST_PLUGIN_FAULT_IN_OPEN
      faultHere();
#endif
      return 0;
    case effSetProgram:
      // An out-of-range program is ignored, which keeps the stored number usable as an index into
      // names.
      if (value >= 0 && value < kPrograms) plug->program = static_cast<int32_t>(value);
      return 0;
    case effGetProgram:
      return plug->program;
    case effSetProgramName:
      if (kPrograms > 0) copyText(plug->names[plug->program], text);
      return 0;
    case effGetProgramName:
      if (kPrograms > 0) copyText(text, plug->names[plug->program]);
      return 0;
    case effGetProgramNameIndexed:
#ifdef TEST_PLUGIN_NO_INDEXED_NAMES
      // Answers 0 for valid indexes too, as a plug-in that does not know the opcode would.
      return 0;
#else
      if (index < 0 || index >= kPrograms) return 0;
      copyText(text, plug->names[index]);
      return 1;
#endif
    case effGetParamName:
      std::snprintf(text, 32, "Param%d", index);
      return 0;
    case effGetParamDisplay:
      std::snprintf(text, 32, "%.3f", static_cast<double>(plug->values[index]));
      return 0;
    case effGetParamLabel:
      std::snprintf(text, 32, "units");
      return 0;
    case effGetOutputProperties:
#ifdef TEST_PLUGIN_LABELLED_PINS
      std::snprintf(static_cast<VstPinProperties*>(ptr)->label, kVstMaxLabelLen, "Pin %d", index);
      return 1;
#else
      return 0;
#endif
#ifdef TEST_PLUGIN_CHUNKS
    // The host receives a pointer into the plug-in's own vector and must not free it. It stays
    // valid until the next effSetChunk or effClose.
    case effGetChunk:
      *static_cast<void**>(ptr) = plug->chunk.data();
      return static_cast<intptr_t>(plug->chunk.size());
    // Here value is the number of bytes at ptr. They are copied, so the caller may release its
    // buffer afterwards.
    case effSetChunk: {
      const auto* bytes = static_cast<const uint8_t*>(ptr);
      plug->chunk.assign(bytes, bytes + value);
      return 0;
    }
#endif
#ifdef TEST_PLUGIN_HAS_EDITOR
    case effEditOpen:
      editorWindow = CreateWindowExA(0, "STATIC", "test editor", WS_CHILD | WS_VISIBLE | SS_GRAYRECT, 0, 0, 640, 437,
                                     static_cast<HWND>(ptr), nullptr, nullptr, nullptr);
      return editorWindow != nullptr;
    case effEditClose:
      if (editorWindow) DestroyWindow(editorWindow);
      // Reset so that a second close finds no window and does nothing.
      editorWindow = nullptr;
      return 0;
    case effEditGetRect:
      if (ptr) *static_cast<ERect**>(ptr) = &editorRect;
      return 1;
#endif
    // The effect no longer exists after this case, so the dispatcher must not touch plug or effect
    // once it returns.
    case effClose:
      if (lastEffect == plug) lastEffect = nullptr;
      delete plug;
      return 0;
    default:
      return 0;
  }
}

// Each MIDI event handed in, after the effProcessEvents call that brought it.
[[maybe_unused]] void recordMidi(const VstEvents& events) {
  // Null entries and events of other types are passed over. The bytes go through uint8_t because
  // plain char may be signed: a note-on status of 0x90 is logged as 144, not -112.
  for (VstInt32 i = 0; i < events.numEvents; ++i) {
    const VstEvent* event = events.events[i];
    if (!event || event->type != kVstMidiType) continue;
    const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
    if (TestPluginCall* call = record(TestPluginCall::kMidiEvent)) {
      call->frames = midi->deltaFrames;
      call->opcode = static_cast<uint8_t>(midi->midiData[0]);
      call->index = static_cast<uint8_t>(midi->midiData[1]);
      call->value = static_cast<uint8_t>(midi->midiData[2]);
    }
  }
}

VstIntPtr VSTCALLBACK dispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt) {
  // The slot is taken before the request is carried out, so whatever the request logs follows it.
  // It lives in the DLL's log and not in the effect, which is why the answer can still be stored
  // after effClose.
  TestPluginCall* call = record(TestPluginCall::kDispatch);
  if (call) {
    call->opcode = opcode;
    call->index = index;
    call->value = value;
    call->opt = opt;
    if (opcode == effProcessEvents && ptr) call->frames = static_cast<VstEvents*>(ptr)->numEvents;
    if (opcode == effSetProgramName && ptr) copyText(call->text, static_cast<const char*>(ptr));
  }
#ifdef TEST_PLUGIN_RECORDS_MIDI
  if (opcode == effProcessEvents && ptr) recordMidi(*static_cast<VstEvents*>(ptr));
#endif
  const intptr_t answer = answerDispatch(self(effect), opcode, index, value, ptr);
  if (call) {
    call->answer = answer;
    // Names the plug-in gives out exist only after answerDispatch has written them, whereas a name
    // being set was copied before the call.
    if (ptr && (opcode == effGetProgramName || opcode == effGetProgramNameIndexed || opcode == effGetParamName))
      copyText(call->text, static_cast<const char*>(ptr));
  }
  return answer;
}

// The call is logged before the range check, so a test sees a bad index even though it changes no
// value.
void VSTCALLBACK setParameter(AEffect* effect, VstInt32 index, float value) {
  if (TestPluginCall* call = record(TestPluginCall::kSetParameter)) {
    call->index = index;
    call->opt = value;
  }
  TestEffect* plug = self(effect);
  if (index >= 0 && index < kParams) plug->values[index] = value;
  // The value is stored before the host is told, so a host that reads the parameter back during
  // the callback gets the new one.
  if (control.automateOnSetParameter) askHost(plug, audioMasterAutomate, index, 0, nullptr, value);
}

float VSTCALLBACK getParameter(AEffect* effect, VstInt32 index) {
  if (TestPluginCall* call = record(TestPluginCall::kGetParameter)) call->index = index;
  return index >= 0 && index < kParams ? self(effect)->values[index] : 0.0f;
}

// Output c takes input c modulo the input count, so with one input and two outputs both carry
// twice that input. An input of 0.25 gives 0.5, or 0.6 when accumulating onto 0.1.
void run(float** inputs, float** outputs, VstInt32 frames, bool accumulate, int32_t kind) {
  if (TestPluginCall* call = record(kind)) {
    call->frames = frames;
    // Compares the two pointer arrays, not the channel pointers inside them.
    call->value = inputs == outputs;
  }
  for (VstInt32 i = 0; i < frames; ++i) {
    float in[kMaxChannels];
    // All inputs of a frame are read before any output is written, so processing in place cannot
    // feed one channel's result into another.
    for (int c = 0; c < kInputs && c < kMaxChannels; ++c) in[c] = inputs[c][i];
    for (int c = 0; c < kOutputs && c < kMaxChannels; ++c) {
      const float out = 2.0f * in[c % kInputs];
      outputs[c][i] = accumulate ? outputs[c][i] + out : out;
    }
  }
}

void VSTCALLBACK process(AEffect*, float** inputs, float** outputs, VstInt32 frames) {
  run(inputs, outputs, frames, true, TestPluginCall::kProcess);
}

[[maybe_unused]] void VSTCALLBACK processReplacing(AEffect*, float** inputs, float** outputs, VstInt32 frames) {
  run(inputs, outputs, frames, false, TestPluginCall::kProcessReplacing);
}

// What a plug-in might ask its host while it is being made, each answer recorded.
[[maybe_unused]] void callBackInsideMain(TestEffect* plug) {
  char vendor[256] = {};
  char product[256] = {};
  char canDo[] = "SIZEWINDOW";
  char cannotDo[] = "receiveVstEvents";
  askHost(plug, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f);
  askHost(plug, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
  askHost(plug, audioMasterCurrentId, 0, 0, nullptr, 0.0f);
  askHost(plug, audioMasterGetVendorString, 0, 0, vendor, 0.0f);
  askHost(plug, audioMasterGetProductString, 0, 0, product, 0.0f);
  askHost(plug, audioMasterGetVendorVersion, 0, 0, nullptr, 0.0f);
  askHost(plug, audioMasterCanDo, 0, 0, canDo, 0.0f);
  askHost(plug, audioMasterCanDo, 0, 0, cannotDo, 0.0f);
  askHost(plug, audioMasterGetDirectory, 0, 0, nullptr, 0.0f);
  askHost(plug, audioMasterGetTime, 0, kVstTempoValid, nullptr, 0.0f);
  askHost(plug, audioMasterTempoAt, 0, 0, nullptr, 0.0f);
  askHost(plug, audioMasterAutomate, 1, 0, nullptr, 0.5f);
  askHost(plug, audioMasterIdle, 0, 0, nullptr, 0.0f);
  askHost(plug, audioMasterSizeWindow, 100, 50, nullptr, 0.0f);
  askHost(plug, audioMasterIOChanged, 0, 0, nullptr, 0.0f);
}

// Fills in the whole effect before the first call to the host, since the host is given its address
// and may use it at once. Value-initialisation leaves unset fields zero, so the process-only form
// has a null processReplacing.
AEffect* makeEffect(audioMasterCallback host) {
  if (!host) return nullptr;
  insideMain = true;
  auto* plug = new (std::nothrow) TestEffect{};
  if (!plug) return nullptr;
  plug->host = host;
  AEffect& e = plug->effect;
  e.magic = kEffectMagic;
#ifdef TEST_PLUGIN_WRONG_MAGIC
  e.magic = VST2_FOURCC('N', 'o', 'p', 'e');
#endif
  e.dispatcher = dispatcher;
  e.process = process;
  e.setParameter = setParameter;
  e.getParameter = getParameter;
  e.numPrograms = kPrograms;
  e.numParams = kParams;
  e.numInputs = kInputs;
  e.numOutputs = kOutputs;
  e.flags = effFlagsCanMono;
#ifdef TEST_PLUGIN_HAS_EDITOR
  e.flags |= effFlagsHasEditor;
#endif
#ifndef TEST_PLUGIN_PROCESS_ONLY
  e.flags |= effFlagsCanReplacing;
  e.processReplacing = processReplacing;
#endif
#ifdef TEST_PLUGIN_CHUNKS
  e.flags |= effFlagsProgramChunks;
  // 300 bytes of a known pattern that wraps at 256: byte 36 is 252 and byte 37 is 259 - 256 = 3.
  for (int i = 0; i < 300; ++i) plug->chunk.push_back(static_cast<uint8_t>(i * 7));
#endif
  e.uniqueID = VST2_FOURCC('T', 's', 't', 'P');
  e.version = 1;
  e.object = plug;
  for (int i = 0; i < kPrograms; ++i) std::snprintf(plug->names[i], 64, "Test program %d", i);
  for (int i = 0; i < kParams; ++i) plug->values[i] = 0.5f;
  const intptr_t version = askHost(plug, audioMasterVersion, 0, 0, nullptr, 0.0f);
#ifdef TEST_PLUGIN_CALLS_BACK_IN_MAIN
  callBackInsideMain(plug);
#endif
#ifdef TEST_PLUGIN_FAULT_IN_MAIN
  faultHere();
#endif
  // Cleared before returning, so only calls made during creation carry the mark.
  insideMain = false;
#ifdef TEST_PLUGIN_NO_EFFECT
  (void)version;
  delete plug;
  return nullptr;
#else
  // A host version of 0 is taken as a refusal: no effect is returned and lastEffect keeps its
  // earlier value.
  if (version == 0) {
    delete plug;
    return nullptr;
  }
  lastEffect = plug;
  return &plug->effect;
#endif
}

}  // namespace

extern "C" {

// Exported as main or Main by the .def file of the form being built.
AEffect* __cdecl testPluginEntry(audioMasterCallback host) { return makeEffect(host); }

TestPluginControl* __cdecl testPluginControl() { return &control; }

// Gives -1 when no effect is registered, which a test cannot tell from a host that answers -1
// itself.
intptr_t __cdecl testPluginCallHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  return lastEffect ? askHost(lastEffect, opcode, index, value, ptr, opt) : -1;
}
}
