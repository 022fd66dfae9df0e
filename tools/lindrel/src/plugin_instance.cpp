/*
 * Hosts one VST 2 effect from entry point to close and answers the questions it asks through the
 * host callback. The constructor stores the instance in the effect record, and the static callback
 * uses that to find its way back to the object. Rate and block size changes suspend processing
 * first, and the caller resumes afterwards. Each process call lines up channel pointers, runs the
 * effect and moves the stream position on, which the time answers are computed from.
 */
#include "plugin_instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "tool_error.h"

namespace lindrel::tool {
namespace {

// The rate as the integer the host interface also carries; a rate that is no number or too large
// for it (the validation sends such rates on purpose) is 0 there, since converting it would be undefined.
VstIntPtr wholeHertz(double rate) {
  return std::isfinite(rate) && std::fabs(rate) < 1e9 ? static_cast<VstIntPtr>(rate) : 0;
}

// Calls made from inside the entry point come before the host can know the effect record;
// they are answered for the instance being created on this thread.
thread_local PluginInstance* instanceBeingCreated = nullptr;

constexpr const char* kHostVendor = "Halvard Audio";
constexpr const char* kHostProduct = "lindrel";
constexpr VstInt32 kHostVersion = 1000;

// What this host can do when a plug-in asks; everything else is answered 0 (don't know).
constexpr const char* kHostCanDo[] = {"sendVstTimeInfo", "acceptIOChanges"};

// `size` counts the terminator, and the buffer must really have that many bytes, since strncpy
// pads a short text with zeros up to the end. A longer text is cut to size - 1 characters.
VstIntPtr copyText(void* ptr, const char* text, size_t size) {
  if (ptr == nullptr) return 0;
  std::strncpy(static_cast<char*>(ptr), text, size - 1);
  static_cast<char*>(ptr)[size - 1] = '\0';
  return 1;
}

VstIntPtr hostCanDo(const void* ptr) {
  if (ptr == nullptr) return 0;
  for (const char* capability : kHostCanDo) {
    if (std::strcmp(static_cast<const char*>(ptr), capability) == 0) return 1;
  }
  return 0;
}

}  // namespace

PluginInstance::PluginInstance(std::shared_ptr<PluginModule> library) : library_(std::move(library)) {
  instanceBeingCreated = this;
  // The plug-in may call the host before this returns, typically to ask for audioMasterVersion.
  AEffect* effect = library_->entry()(&PluginInstance::hostCallback);
  instanceBeingCreated = nullptr;
  if (effect == nullptr) throw ToolError(library_->path() + ": the plug-in's entry point returned no effect");
  if (effect->magic != kEffectMagic || effect->dispatcher == nullptr) {
    throw ToolError(library_->path() + ": the entry point returned something that is not a VST 2 effect");
  }
  // Assigned only after the checks, so a rejected record is not dispatched to.
  effect_ = effect;
  // Must come before effOpen: callbacks made while opening can no longer use instanceBeingCreated.
  effect_->resvd1 = reinterpret_cast<VstIntPtr>(this);
  dispatch(effOpen);
  // Sends the defaults too, so the plug-in has been told a rate and a block size before it is
  // first resumed.
  setSampleRate(sampleRate_);
  setBlockSize(blockSize_);
}

PluginInstance::~PluginInstance() {
  if (effect_ == nullptr) return;
  // Processing has to be switched off before the effect is closed; an instance that was not
  // resumed skips this.
  suspend();
  // The plug-in deletes its effect here; the record is gone afterwards.
  dispatch(effClose);
}

VstIntPtr PluginInstance::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

void PluginInstance::setSampleRate(double rate) {
  suspend();
  sampleRate_ = rate;
  dispatch(effSetSampleRate, 0, wholeHertz(rate), nullptr, static_cast<float>(rate));
}

void PluginInstance::setBlockSize(int maximumFrames) {
  suspend();
  blockSize_ = maximumFrames;
  dispatch(effSetBlockSize, 0, maximumFrames);
  // At least one frame is kept, even for a size of zero or less. process relies on both buffers
  // being as long as the announced block.
  silentInput_.assign(static_cast<size_t>(std::max(maximumFrames, 1)), 0.0f);
  scratchOutput_.assign(silentInput_.size(), 0.0f);
}

void PluginInstance::resume() {
  // A repeated call sends nothing, so the plug-in sees effMainsChanged 1 and 0 strictly in turn.
  if (resumed_) return;
  dispatch(effMainsChanged, 0, 1);
  resumed_ = true;
}

void PluginInstance::suspend() {
  if (!resumed_) return;
  dispatch(effMainsChanged, 0, 0);
  resumed_ = false;
}

std::string PluginInstance::text(VstInt32 opcode, VstInt32 index, size_t size, VstIntPtr value) {
  // Room beyond the stated size, so a plug-in that writes a little too much harms nothing here;
  // `lindrel validate` is where such overruns are reported.
  std::vector<char> buffer(size + 256, '\0');
  dispatch(opcode, index, value, buffer.data());
  // With a size of 32 at most 31 characters survive. `size` must be at least 1, and a plug-in that
  // writes nothing yields an empty string because the buffer starts zeroed.
  buffer[size - 1] = '\0';
  return buffer.data();
}

std::vector<std::string> PluginInstance::programNames() {
  std::vector<std::string> names;
  const int count = numPrograms();
  if (count <= 0) return names;
  // An empty name for program 0 is taken to mean that the indexed query is not answered.
  const bool indexed = !text(effGetProgramNameIndexed, 0, 64, -1).empty();
  // Remembered because the other way really switches programs; it is selected again after the
  // loop.
  const int current = indexed ? 0 : program();
  for (int i = 0; i < count; ++i) {
    if (indexed) {
      names.push_back(text(effGetProgramNameIndexed, i, 64, -1));
    } else {
      setProgram(i);
      names.push_back(currentProgramName());
    }
  }
  if (!indexed) setProgram(current);
  return names;
}

// One entry more than needed keeps the arrays non-empty, so an effect without inputs or outputs
// still gets a valid pointer.
void PluginInstance::sizeChannelPointers() {
  // A plug-in may change its channel counts (audioMasterIOChanged); follow it here.
  inputPointers_.resize(static_cast<size_t>(std::max(numInputs(), 0)) + 1);
  outputPointers_.resize(static_cast<size_t>(std::max(numOutputs(), 0)) + 1);
}

void PluginInstance::process(const float* const* inputs, int inputCount, float* const* outputs, int outputCount,
                             int frames) {
  // Surplus channels use buffers of blockSize_ frames, so a longer block would run past their end.
  if (frames > blockSize_) throw std::logic_error("block larger than the block size announced to the plug-in");
  sizeChannelPointers();
  for (int c = 0; c < numInputs(); ++c) {
    inputPointers_[static_cast<size_t>(c)] = c < inputCount ? const_cast<float*>(inputs[c]) : silentInput_.data();
  }
  for (int c = 0; c < numOutputs(); ++c) {
    outputPointers_[static_cast<size_t>(c)] = c < outputCount ? outputs[c] : scratchOutput_.data();
  }
  // Lets the process level answer tell calls made during processing from those made outside it.
  processing_ = true;
  if ((effect_->flags & effFlagsCanReplacing) != 0 && effect_->processReplacing != nullptr) {
    effect_->processReplacing(effect_, inputPointers_.data(), outputPointers_.data(), frames);
  } else if (effect_->process != nullptr) {
    // The older process call adds to its outputs instead of overwriting them, so whatever they
    // hold would end up in the result.
    for (int c = 0; c < numOutputs(); ++c) {
      std::fill_n(outputPointers_[static_cast<size_t>(c)], std::max(frames, 0), 0.0f);
    }
    effect_->process(effect_, inputPointers_.data(), outputPointers_.data(), frames);
  }
  processing_ = false;
  // The position counts on across suspend and rate changes.
  timeInfo_.samplePos += frames;
}

VstIntPtr VSTCALLBACK PluginInstance::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                  void* ptr, float opt) {
  PluginInstance* instance = nullptr;
  // Once the constructor has filled resvd1 it identifies the instance; before that, or with a null
  // effect, the instance being created on this thread is used, if there is one.
  if (effect != nullptr && effect->resvd1 != 0) {
    instance = reinterpret_cast<PluginInstance*>(effect->resvd1);
  } else {
    instance = instanceBeingCreated;
  }
  if (instance == nullptr) return answerWithoutInstance(opcode, ptr);
  return instance->answer(opcode, index, value, ptr, opt);
}

// Holds the answers that depend on no instance state; `answer` also ends here for opcodes it does
// not handle itself.
VstIntPtr PluginInstance::answerWithoutInstance(VstInt32 opcode, void* ptr) {
  switch (opcode) {
    case audioMasterVersion: return kVstVersion;
    case audioMasterGetVendorString: return copyText(ptr, kHostVendor, kVstMaxVendorStrLen);
    case audioMasterGetProductString: return copyText(ptr, kHostProduct, kVstMaxProductStrLen);
    case audioMasterGetVendorVersion: return kHostVersion;
    case audioMasterCanDo: return hostCanDo(ptr);
    default: return 0;
  }
}

VstIntPtr PluginInstance::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  (void)index;
  (void)opt;
  switch (opcode) {
    case audioMasterAutomate:
      ++automateCount_;
      return 0;
    case audioMasterIOChanged:
      // Only counted here; the new channel counts take effect when process next sizes its pointer
      // arrays.
      ++ioChangedCount_;
      return 1;
    case audioMasterPinConnected:
      return 0;  // 0 means connected: every pin gets a buffer
    case audioMasterGetTime: {
      (void)value;
      timeInfo_.sampleRate = sampleRate_;
      timeInfo_.nanoSeconds = timeInfo_.samplePos / sampleRate_ * 1e9;
      timeInfo_.tempo = 120.0;
      timeInfo_.ppqPos = timeInfo_.samplePos / sampleRate_ * (timeInfo_.tempo / 60.0);
      // Bars of four quarter notes, rounded down: at 44100 Hz, sample 220500 is 5 seconds, quarter
      // 10, in the bar that starts at quarter 8.
      timeInfo_.barStartPos = 4.0 * static_cast<double>(static_cast<long long>(timeInfo_.ppqPos / 4.0));
      timeInfo_.timeSigNumerator = 4;
      timeInfo_.timeSigDenominator = 4;
      timeInfo_.flags = kVstTransportPlaying | kVstNanosValid | kVstPpqPosValid | kVstTempoValid | kVstBarsValid |
                        kVstTimeSigValid;
      // Points into this object, so the contents change with the next request and last only as
      // long as the instance.
      return reinterpret_cast<VstIntPtr>(&timeInfo_);
    }
    // The same 120 beats per minute as in the time info, in units of 1/10000.
    case audioMasterTempoAt: return 120 * 10000;
    case audioMasterGetSampleRate: return wholeHertz(sampleRate_);
    case audioMasterGetBlockSize: return blockSize_;
    case audioMasterGetCurrentProcessLevel:
      if (!processing_) return kVstProcessLevelUser;
      return offline_ ? kVstProcessLevelOffline : kVstProcessLevelRealtime;
    case audioMasterGetAutomationState: return 1;  // off: nothing is recorded or played back
    case audioMasterWillReplaceOrAccumulate: return 1;
    case audioMasterGetLanguage: return 1;  // English
    case audioMasterGetDirectory: return reinterpret_cast<VstIntPtr>(library_->folder().c_str());
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
    case audioMasterUpdateDisplay: return 1;
    default: return answerWithoutInstance(opcode, ptr);
  }
}

}  // namespace lindrel::tool
