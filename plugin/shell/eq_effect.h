// The plug-in's effect object: VST identity and capabilities, the program bank,
// and the VST calls mapped onto the engine.
#pragma once

#include "audioeffectx.h"
#include "editor_effect.h"
#include "engine/equaliser.h"
#include "program_bank.h"

class EqEffect;

// What the engine asks of its owner, answered by the effect and its host.
class EqEngineHost final : public lindrel::EngineHost {
public:
  explicit EqEngineHost(EqEffect& owner) : effect(owner) {}
  double sampleRate() override;
  int outputLatency() override;
  int blockSize() override;
  bool reportsConnectionChanges() override;
  bool inputConnected(int index) override;
  void setInitialDelay(int samples) override;
  void reapplyParameter(int index) override;

private:
  EqEffect& effect;
};

class EqEffect : public AudioEffectX, public lindrel::editor::EditorEffect {
public:
  static constexpr VstInt32 kNumPrograms = ProgramBank::kProgramCount;
  static constexpr VstInt32 kNumParams = lindrel::kParameterCount;

  explicit EqEffect(audioMasterCallback master);
  ~EqEffect() override;

  void setParameter(VstInt32 index, float value) override;
  float getParameter(VstInt32 index) override;
  void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  void setProgram(VstInt32 program) override;
  // A host's bracket around program changes (effBeginSetProgram, effEndSetProgram): the bands
  // are designed once, at the end.
  VstInt32 beginSetProgram() override;
  VstInt32 endSetProgram() override;
  void setProgramName(char* name) override;
  void getProgramName(char* name) override;
  void getParameterLabel(VstInt32 index, char* label) override;
  void getParameterDisplay(VstInt32 index, char* text) override;
  void getParameterName(VstInt32 index, char* text) override;
  float getVu() override { return 0.0f; }
  void suspend() override;
  void resume() override;
  bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
  bool copyProgram(VstInt32 destination) override;
  bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
  bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
  VstInt32 getPlugCategory() override { return kPlugCategMastering; }
  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  VstInt32 getVendorVersion() override { return 1; }
  VstInt32 canDo(char* text) override;
  VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
  VstInt32 getGetTailSize() override { return 1024; }
  bool getParameterProperties(VstInt32 index, VstParameterProperties* properties) override;

  virtual void fillFactoryPrograms(EqProgram* programs);
  virtual void resetAll();
  // The engine builds its interpolation kernel when it is made; nothing is left to do here.
  virtual void buildOversamplingKernels() {}
  virtual double latencyMs();
  virtual int latencySamples();
  virtual bool reportLatency();

  double getParameterValue(VstInt32 index) const { return equaliser.getParameterValue(index); }
  lindrel::Equaliser& getEqualiser() { return equaliser; }
  bool powerOn() const { return equaliser.powerOn(); }

  // What the editor sees of the effect (names of their own, so the effect's virtual operations
  // above keep their places).
  float parameter(int index) override { return getParameter(index); }
  double parameterValue(int index) override { return getParameterValue(index); }
  void automateParameter(int index, float value) override { setParameterAutomated(index, value); }
  void resetAllParameters() override { resetAll(); }
  double processingLatencyMs() override { return latencyMs(); }
  int processingLatencySamples() override { return latencySamples(); }
  void reportLatencyToHost() override { reportLatency(); }
  lindrel::editor::ResponseCurves responseCurves() override;
  void refreshResponseCurves() override;
  lindrel::editor::MeterRings meterRings() override;
  int meterPublishIndex() override { return equaliser.meterPublishIndex.load(std::memory_order_acquire); }
  int meterReadIndex() override { return equaliser.meterReadIndex.load(std::memory_order_relaxed); }
  void setMeterReadIndex(int index) override { equaliser.meterReadIndex.store(index, std::memory_order_relaxed); }
  int peakHoldBlocks() override { return equaliser.peakHoldBlocks(); }
  std::uint32_t meterRestarts() override { return equaliser.meterRestarts(); }

private:
  friend class EqEngineHost;
  void reapplyParameter(int index);

  // The bank comes before the engine, which may ask for the current record through engineHost.
  EqEngineHost engineHost;
  ProgramBank bank;
  lindrel::Equaliser equaliser;
};
