// The library's entry: hosts look up main (older ones) or VSTPluginMain.
#include <new>

#include "eq_effect.h"

#ifdef _WIN32
#define LINDREL_EXPORT  // exports come from the .def file, which also names main
#else
#define LINDREL_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

LINDREL_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
  if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  // Nothing may escape into the host: a failed allocation means no effect.
  try {
    EqEffect* effect = new (std::nothrow) EqEffect(audioMaster);
    return effect ? effect->getAeffect() : nullptr;
  } catch (...) {
    return nullptr;
  }
}

#ifndef _WIN32
// A C++ function cannot be called main, so the old entry name is an alias of the symbol.
LINDREL_EXPORT AEffect* vstMainAlias(audioMasterCallback audioMaster) __asm__("main")
    __attribute__((alias("VSTPluginMain")));
#endif
}
