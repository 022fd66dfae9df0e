#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plugin_module.h"
#include "vst2_interface.h"

namespace lindrel::tool {

// One open instance of a VST 2 plug-in, driven as a host drives it: audioMasterVersion answered
// from inside `main`, effOpen, rate and block size, effMainsChanged 1 around processing and 0
// after, effClose at the end. The host callback answers like an offline host would.
class PluginInstance {
 public:
  // Calls the entry point and opens the effect at 44100 Hz with blocks of up to 512 frames.
  // Throws ToolError when the plug-in gives no effect or one without the right magic.
  explicit PluginInstance(std::shared_ptr<PluginModule> library);
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  // Both suspend first when resumed and leave the instance suspended.
  void setSampleRate(double rate);
  void setBlockSize(int maximumFrames);
  void resume();
  void suspend();
  bool resumed() const { return resumed_; }
  double sampleRate() const { return sampleRate_; }
  int blockSize() const { return blockSize_; }

  AEffect& effect() { return *effect_; }
  const PluginModule& library() const { return *library_; }
  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

  int numParams() const { return effect_->numParams; }
  int numPrograms() const { return effect_->numPrograms; }
  int numInputs() const { return effect_->numInputs; }
  int numOutputs() const { return effect_->numOutputs; }
  int latency() const { return effect_->initialDelay; }

  // Texts through a buffer of `size` bytes (the sizes hosts pass in practice), cut safely.
  std::string text(VstInt32 opcode, VstInt32 index, size_t size, VstIntPtr value = 0);
  std::string effectName() { return text(effGetEffectName, 0, 64); }
  std::string vendorString() { return text(effGetVendorString, 0, 64); }
  std::string productString() { return text(effGetProductString, 0, 64); }
  std::string parameterName(int index) { return text(effGetParamName, index, 32); }
  std::string parameterDisplay(int index) { return text(effGetParamDisplay, index, 32); }
  std::string parameterLabel(int index) { return text(effGetParamLabel, index, 32); }
  std::string currentProgramName() { return text(effGetProgramName, 0, 64); }
  // All program names: by effGetProgramNameIndexed when the plug-in answers it, else by
  // switching to each program in turn and back to the current one.
  std::vector<std::string> programNames();

  float parameter(int index) { return effect_->getParameter(effect_, index); }
  void setParameter(int index, float value) { effect_->setParameter(effect_, index, value); }
  int program() { return static_cast<int>(dispatch(effGetProgram)); }
  void setProgram(int index) { dispatch(effSetProgram, 0, index); }

  // Processes `frames` frames, which must not exceed the block size. Channels the plug-in has
  // beyond those given read silence and write into scratch buffers; with fewer, the surplus
  // given channels are left alone. Non-replacing plug-ins get zeroed outputs to add into.
  void process(const float* const* inputs, int inputCount, float* const* outputs, int outputCount, int frames);
  // Whether the host says it renders offline (process level 4) or in real time (2).
  void setOffline(bool offline) { offline_ = offline; }

  // What the plug-in told its host.
  int automateCount() const { return automateCount_; }
  int ioChangedCount() const { return ioChangedCount_; }

 private:
  static VstIntPtr VSTCALLBACK hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt);
  static VstIntPtr answerWithoutInstance(VstInt32 opcode, void* ptr);
  VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
  void sizeChannelPointers();

  std::shared_ptr<PluginModule> library_;
  AEffect* effect_ = nullptr;
  double sampleRate_ = 44100.0;
  int blockSize_ = 512;
  bool resumed_ = false;
  bool processing_ = false;
  bool offline_ = true;
  VstTimeInfo timeInfo_{};
  std::vector<float*> inputPointers_, outputPointers_;
  std::vector<float> silentInput_, scratchOutput_;
  int automateCount_ = 0;
  int ioChangedCount_ = 0;
};

}  // namespace lindrel::tool
