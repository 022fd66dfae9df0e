// The built plug-in, loaded natively for the adapter's benchmarks and set up at 44100 Hz for
// blocks of a given length with every band on, FAT on or off.
#pragma once

#include <dlfcn.h>

#include <cstdint>

#include "vst2_interface.h"

namespace bench_plugin {

constexpr int32_t kBandSwitches[] = {8, 12, 16, 20, 24, 28, 32};
constexpr int32_t kFat = 4;

inline VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// The built plug-in, set up at 44100 Hz for blocks of frames with every band on.
class Plugin {
public:
  explicit Plugin(int32_t frames, bool fat = false) {
    library = dlopen(LINDREL_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    using Entry = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "main"));
    effect = entry ? entry(benchHost) : nullptr;
    if (!effect) return;
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, frames, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    effect->setParameter(effect, kFat, fat ? 1.0f : 0.0f);
    for (int32_t index : kBandSwitches) effect->setParameter(effect, index, 1.0f);
  }
  ~Plugin() {
    if (effect) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    if (library) dlclose(library);
  }
  AEffect* effect = nullptr;

private:
  void* library = nullptr;
};

}  // namespace bench_plugin
