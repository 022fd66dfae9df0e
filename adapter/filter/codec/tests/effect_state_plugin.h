// The built plug-in file loaded through its entry, with the program and chunk calls a host
// makes for saving and loading its state. Native builds only.
#pragma once

#include <memory>
#include <string>

#include "plugin_library.h"
#include "state_transfer.h"
#include "vst2_interface.h"

class EffectStatePlugin : public StatePlugin {
public:
  explicit EffectStatePlugin(const std::string& path);
  ~EffectStatePlugin();
  bool loaded() const { return effect != nullptr; }
  AEffect* plugin() const { return effect; }

  bool programsAreChunks() override;
  int32_t getNumPrograms() override;
  int32_t getNumParams() override;
  int32_t getProgram() override;
  void setProgram(int32_t index) override;
  void getProgramName(int32_t index, char* name) override;
  void setProgramName(int32_t index, char* name) override;
  float getParameter(int32_t index) override;
  void setParameter(int32_t index, float value) override;
  int32_t getBankChunk(void** data) override;
  void setBankChunk(int32_t size, void* data) override;

private:
  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr);
  std::unique_ptr<PluginLibrary> library;
  AEffect* effect = nullptr;
};
