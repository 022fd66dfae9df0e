// One freshly created effect per test, reached only through main, the dispatcher and the AEffect entries.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin_library.h"
#include "test_host.h"

PluginLibrary& pluginLibrary();
PluginEntry pluginMain();

class PluginTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Override to change the host's answers before main runs.
  virtual void configureHost(TestHost&) {}

  TestHost& host() { return TestHost::current(); }
  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f);
  // A text query into a 64-byte buffer; fails the test when bytes past the terminator change.
  std::string text(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, VstIntPtr* answer = nullptr);
  std::string parameterDisplay(VstInt32 index) { return text(effGetParamDisplay, index); }
  std::string programName() { return text(effGetProgramName); }
  std::string programNameIndexed(VstInt32 index, VstIntPtr* answer = nullptr) {
    return text(effGetProgramNameIndexed, index, -1, answer);
  }
  void setProgram(VstInt32 program) { dispatch(effSetProgram, program, program); }
  void setParameter(VstInt32 index, float value) { effect->setParameter(effect, index, value); }
  float getParameter(VstInt32 index) { return effect->getParameter(effect, index); }
  // Sample rate, block size and resume, in the order hosts send them.
  void start(float rate = 44100.0f, VstInt32 block = 512);

  // Runs stereo blocks through processReplacing (or process) in place of separate buffers.
  void processReplacing(std::vector<float>& left, std::vector<float>& right, std::vector<float>& outLeft,
                        std::vector<float>& outRight);
  void processAccumulating(std::vector<float>& left, std::vector<float>& right, std::vector<float>& outLeft,
                           std::vector<float>& outRight);

  AEffect* effect = nullptr;
};
