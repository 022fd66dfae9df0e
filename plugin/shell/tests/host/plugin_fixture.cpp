/*
 * Drives a plug-in through its exported entry the way a host would. The library object is shared,
 * while SetUp makes an effect for the test and TearDown closes it. The helpers go through the
 * effect's own function pointers, so they need a non-null effect.
 */
#include "plugin_fixture.h"

#include <cstring>

#ifndef LINDREL_PLUGIN_PATH
#error "LINDREL_PLUGIN_PATH names the plug-in file under test"
#endif

PluginLibrary& pluginLibrary() {
  // Constructed on the first call and then shared, so tests do not construct the library again.
  static PluginLibrary library(LINDREL_PLUGIN_PATH);
  return library;
}

PluginEntry pluginMain() { return pluginLibrary().entry("main"); }

void PluginTest::SetUp() {
  ASSERT_TRUE(pluginLibrary().loaded()) << pluginLibrary().error();
  ASSERT_NE(pluginMain(), nullptr);
  // The order matters: reset would wipe what configureHost sets, and main already calls back into
  // the host while it builds the effect.
  host().reset();
  configureHost(host());
  effect = pluginMain()(TestHost::callback);
  ASSERT_NE(effect, nullptr);
}

void PluginTest::TearDown() {
  // TearDown also runs after a failed assertion in SetUp, when effect may still be null.
  if (effect) dispatch(effClose);
  effect = nullptr;
}

VstIntPtr PluginTest::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string PluginTest::text(VstInt32 opcode, VstInt32 index, VstIntPtr value, VstIntPtr* answer) {
  constexpr unsigned char kGuard = 0xA5;
  unsigned char buffer[64];
  // The guard is not zero, so a zero found later was written by the plug-in. For "On   " the
  // terminator is byte 5, and bytes 6 to 63 must still hold the guard.
  std::memset(buffer, kGuard, sizeof buffer);
  const VstIntPtr result = dispatch(opcode, index, value, buffer);
  if (answer) *answer = result;
  const void* end = std::memchr(buffer, 0, sizeof buffer);
  if (!end) {
    if (buffer[0] != kGuard) ADD_FAILURE() << "opcode " << opcode << " index " << index << ": unterminated text";
    return "<untouched>";
  }
  const std::size_t length = static_cast<const unsigned char*>(end) - buffer;
  for (std::size_t i = length + 1; i < sizeof buffer; ++i)
    if (buffer[i] != kGuard) {
      ADD_FAILURE() << "opcode " << opcode << " index " << index << ": byte " << i << " written past the text";
      break;
    }
  return std::string(reinterpret_cast<const char*>(buffer), length);
}

void PluginTest::start(float rate, VstInt32 block) {
  // The exact rate travels in opt; value carries it cut to an integer.
  dispatch(effSetSampleRate, 0, static_cast<VstIntPtr>(rate), nullptr, rate);
  dispatch(effSetBlockSize, 0, block);
  dispatch(effMainsChanged, 0, 1);
}

void PluginTest::processReplacing(std::vector<float>& left, std::vector<float>& right, std::vector<float>& outLeft,
                                  std::vector<float>& outRight) {
  float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  // The frame count comes from left alone, so the other three vectors must be at least as long.
  effect->processReplacing(effect, inputs, outputs, static_cast<VstInt32>(left.size()));
}

void PluginTest::processAccumulating(std::vector<float>& left, std::vector<float>& right,
                                     std::vector<float>& outLeft, std::vector<float>& outRight) {
  float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  effect->process(effect, inputs, outputs, static_cast<VstInt32>(left.size()));
}
