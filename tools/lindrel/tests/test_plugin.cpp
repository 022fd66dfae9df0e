// A tiny VST 2 plug-in for the host tool's tests: a stereo gain (gain = 2 v) with an optional
// smoothing filter, delayed by kLatency frames and reporting that delay. "Shape" picks plain, a
// two-tap average after the delay, or a three-tap filter centred on it, whose response begins a
// frame before the reported latency. Two parameters and four programs.
//
// LINDREL_TEST_FAULT makes it misbehave in one way, for the validator's tests; LINDREL_TEST_LOG
// names a file to which it appends the host's calls, one per line.
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "vst2_interface.h"

namespace {

constexpr int kLatency = 5;
constexpr int kParams = 2;
constexpr int kPrograms = 4;
// The longest look back is kLatency + 1 = 6 frames, so with the newest sample the ring needs 7
// slots; in a shorter one the oldest tap would already be overwritten.
constexpr int kHistory = 8;  // a power of two above kLatency + 1

enum class Shape { plain, average, centred };
Shape shapeOf(float value) { return value < 1.0f / 3 ? Shape::plain : value < 2.0f / 3 ? Shape::average : Shape::centred; }

struct Program {
  char name[24];
  float values[kParams];
};

// One plug-in instance. VSTPluginMain allocates it and stores its address in effect.object, from
// which self() recovers it in the callbacks. effClose deletes it, and the AEffect the host holds
// goes with it.
struct TestEffect {
  AEffect effect{};
  audioMasterCallback host = nullptr;
  std::string fault;
  std::FILE* log = nullptr;
  // setParameter edits the current program in place, so a change survives switching to another
  // program and back.
  Program programs[kPrograms] = {
      {"Unity", {0.5f, 0.0f}}, {"Half", {0.25f, 0.0f}}, {"Smooth", {0.5f, 0.5f}}, {"Centred", {0.5f, 1.0f}}};
  int current = 0;
  // A ring of past input for each channel; position is the slot of the newest sample and serves
  // both.
  float history[2][kHistory] = {};
  int position = 0;
  bool resumed = false;
  double rate = 0.0;
  int blockSize = 0;
  volatile void* nowhere = nullptr;  // written through by the crash fault on Windows

  bool faulty(const char* name) const { return fault == name; }
  // Formats without %lld leave value unused. The flush after each line keeps the log complete up
  // to a crash.
  void note(const char* format, long long value = 0) {
    if (log == nullptr) return;
    std::fprintf(log, format, value);
    std::fputc('\n', log);
    std::fflush(log);
  }
};

TestEffect* self(AEffect* effect) { return static_cast<TestEffect*>(effect->object); }

// strncpy pads short text with zeros, so ptr must have room for all size bytes; it adds no
// terminator to text that fills them, which is why the last byte is set separately.
void copyText(void* ptr, const char* text, size_t size) {
  std::strncpy(static_cast<char*>(ptr), text, size - 1);
  static_cast<char*>(ptr)[size - 1] = '\0';
}

// One body for both entry points: process adds to what the outputs hold, processReplacing
// overwrites it.
template <bool kAccumulate>
void processBlock(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
  TestEffect* t = self(effect);
  if (!t->resumed) t->note("process while suspended");
  t->note("process %lld", frames);
  // Long enough per block that a test can interrupt a render in the middle.
  if (t->faulty("slow")) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const float* values = t->programs[t->current].values;
  const float gain = 2.0f * values[0];
  const Shape shape = shapeOf(values[1]);
  // Covers both channels of the whole block and is settled before any output is written, so it
  // still describes the input if the host passes the same buffers for both.
  bool silent = true;
  for (int c = 0; c < 2; ++c) {
    for (VstInt32 i = 0; i < frames; ++i) silent = silent && inputs[c][i] == 0.0f;
  }
  int position = t->position;
  for (int c = 0; c < 2; ++c) {
    float* h = t->history[c];
    // Both channels must start from the same slot; without this the second would carry on where
    // the first ended and its delay line would be misplaced.
    position = t->position;
    for (VstInt32 i = 0; i < frames; ++i) {
      const float x = inputs[c][i];
      position = (position + 1) % kHistory;
      h[position] = x;
      // Adding kHistory keeps the index from going negative: at position 2, five frames ago is (2
      // - 5 + 8) % 8 = slot 5.
      auto ago = [&](int frames_) { return h[(position - frames_ + kHistory) % kHistory]; };
      float y = ago(kLatency);
      if (shape == Shape::average) y = 0.5f * (ago(kLatency) + ago(kLatency + 1));
      // Taps 4, 5 and 6 frames back, symmetrical about the reported 5, so an impulse first shows
      // at frame 4.
      if (shape == Shape::centred) y = 0.25f * ago(kLatency - 1) + 0.5f * ago(kLatency) + 0.25f * ago(kLatency + 1);
      y *= gain;
      if (t->faulty("nan-on-silence") && silent) y = NAN;
      // Below the smallest normal float, about 1.18e-38, so this is a denormal.
      if (t->faulty("denormal-tail") && silent) y = 1e-40f;
      if (t->faulty("infinite-when-loud") && std::fabs(x) > 0.9f) y = INFINITY;
      if (t->faulty("nan-rate-silences") && std::isnan(t->rate)) y = NAN;
      if (kAccumulate) {
        outputs[c][i] += t->faulty("bad-accumulate") ? 2.0f * y : y;
      } else {
        outputs[c][i] = y;
      }
    }
    // One sample past the end of the block, in both channels.
    if (t->faulty("overrun")) outputs[c][frames] = 0.5f;
  }
  // Kept for the next block, so the delay runs on across block boundaries whatever their size.
  t->position = position;
}

float getParameter(AEffect* effect, VstInt32 index) {
  TestEffect* t = self(effect);
  if (index < 0 || index >= kParams) return 0.0f;
  const float value = t->programs[t->current].values[index];
  // A stored 0.5 reads back as 0.45.
  return t->faulty("drifting-parameter") ? value * 0.9f : value;
}

void setParameter(AEffect* effect, VstInt32 index, float value) {
  if (index < 0 || index >= kParams) return;
  self(effect)->programs[self(effect)->current].values[index] = value;
}

VstIntPtr dispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  TestEffect* t = self(effect);
  switch (opcode) {
    case effOpen: t->note("open"); return 0;
    case effClose:
      t->note("close");
      if (t->faulty("crash-on-close")) {
        // Static, so it counts closes over all instances in the process: the first two go through
        // and the third crashes, before its log is closed or its memory freed.
        static int closes = 0;
        if (++closes == 3) {
#ifdef _WIN32
          // An access violation, as a faulty Windows plug-in gives.
          *static_cast<volatile int*>(const_cast<void*>(t->nowhere)) = 0;
#else
          std::raise(SIGSEGV);
#endif
        }
      }
      if (t->log != nullptr) std::fclose(t->log);
      delete t;
      return 0;
    case effSetProgram:
      if (!t->faulty("sticky-program") && value >= 0 && value < kPrograms) t->current = static_cast<int>(value);
      return 0;
    case effGetProgram: return t->current;
    case effSetProgramName: copyText(t->programs[t->current].name, static_cast<const char*>(ptr), 24); return 0;
    case effGetProgramName: copyText(ptr, t->programs[t->current].name, 24); return 0;
    case effGetProgramNameIndexed:
      // Returning 0 tells the host there is no name here; it can still select each program and ask
      // effGetProgramName.
      if (t->faulty("no-indexed-names") || index < 0 || index >= kPrograms) return 0;
      copyText(ptr, t->programs[index].name, 24);
      return 1;
    case effGetParamName:
      if (t->faulty("long-name")) {
        // 36 characters and a terminator, 37 bytes, against the 32 written in the normal case.
        std::strcpy(static_cast<char*>(ptr), "A parameter name far too long to fit");
        return 0;
      }
      if (t->faulty("unterminated")) {
        std::memset(ptr, 'x', 32);
        return 0;
      }
      copyText(ptr, index == 0 ? "Gain" : index == 1 ? "Shape" : "", 32);
      return 0;
    case effGetParamDisplay: {
      char text[32] = "";
      // Shows the gain, not the stored value: 0.25 reads "0.50".
      if (index == 0) std::snprintf(text, sizeof text, "%.2f", 2.0f * t->programs[t->current].values[0]);
      if (index == 1) {
        const Shape shape = shapeOf(t->programs[t->current].values[1]);
        std::snprintf(text, sizeof text, "%s", shape == Shape::plain ? "Plain" : shape == Shape::average ? "Average" : "Centred");
      }
      copyText(ptr, text, 32);
      return 0;
    }
    case effGetParamLabel: copyText(ptr, index == 0 ? "x" : "", 32); return 0;
    case effSetSampleRate:
      t->rate = opt;
      t->note("rate %lld", static_cast<long long>(opt));
      return 0;
    case effSetBlockSize:
      t->blockSize = static_cast<int>(value);
      t->note("block %lld", value);
      return 0;
    case effMainsChanged:
      t->resumed = value != 0;
      t->note("mains %lld", value);
      // Resuming clears the delay line, so nothing from an earlier run leaks into the next. The
      // two notes record what the host answers when asked during this call, and the host test
      // expects them directly after "mains 1".
      if (t->resumed) {
        std::memset(t->history, 0, sizeof t->history);
        t->position = 0;
        t->note("host block size %lld", t->host(effect, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f));
        t->note("host rate %lld", t->host(effect, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f));
      }
      return 0;
    case effGetEffectName: copyText(ptr, "Test Gain", kVstMaxEffectNameLen); return 1;
    case effGetVendorString: copyText(ptr, "Lindrel Tests", kVstMaxVendorStrLen); return 1;
    case effGetProductString: copyText(ptr, "Test Gain", kVstMaxProductStrLen); return 1;
    case effGetVendorVersion: return 1;
    case effGetVstVersion: return kVstVersion;
    case effCanDo: return 0;
    default: return 0;
  }
}

}  // namespace

#ifdef _WIN32
#define LINDREL_TEST_EXPORT __declspec(dllexport)
#else
#define LINDREL_TEST_EXPORT __attribute__((visibility("default")))
#endif

extern "C" LINDREL_TEST_EXPORT AEffect* VSTPluginMain(audioMasterCallback host) {
  const VstIntPtr hostVersion = host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f);
  // A host that answers 0 gets no instance, and nothing has been allocated yet.
  if (hostVersion == 0) return nullptr;
  auto* t = new TestEffect;
  t->host = host;
  if (const char* fault = std::getenv("LINDREL_TEST_FAULT")) t->fault = fault;
  // Opened for appending, so several instances can add to one log; it must be open before the
  // first note below.
  if (const char* log = std::getenv("LINDREL_TEST_LOG")) t->log = std::fopen(log, "a");
  t->note("main, host version %lld", hostVersion);
  AEffect& e = t->effect;
  e.magic = kEffectMagic;
  e.dispatcher = dispatcher;
  e.process = processBlock<true>;
  e.processReplacing = processBlock<false>;
  e.setParameter = setParameter;
  e.getParameter = getParameter;
  e.numPrograms = kPrograms;
  e.numParams = kParams;
  e.numInputs = 2;
  e.numOutputs = 2;
  e.flags = effFlagsCanReplacing;
  e.initialDelay = kLatency;
  e.object = t;
  e.uniqueID = VST2_FOURCC('L', 't', 'G', 'n');
  e.version = 1;
  return &e;
}
