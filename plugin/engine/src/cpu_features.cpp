#include "cpu_features.h"

namespace lindrel {

// Both ask the processor and the system (which must save the wide registers); the answers hold for
// the life of the process.
bool cpuHasAvx() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
  return has;
#else
  return false;
#endif
}

bool cpuHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return has;
#else
  return false;
#endif
}

bool cpuHasFma() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("fma"));
  return has;
#else
  return false;
#endif
}

bool cpuHasAvx512() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f"));
  return has;
#else
  return false;
#endif
}

bool cpuRunsAvx512AtFullClock() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool runs = cpuHasAvx512() && __builtin_cpu_is("amd");
  return runs;
#else
  return false;
#endif
}

}  // namespace lindrel
