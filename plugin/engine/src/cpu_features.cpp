#include "cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace lindrel {
namespace {

struct Features {
  bool avx = false, avx2 = false, fma = false, avx512 = false, amd = false;
};

// What the processor has (CPUID) and the system saves on a thread switch (XCR0, read with XGETBV): a
// vector instruction is usable only where both hold. Asked once; the answers hold for the process.
Features detect() {
  Features f;
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  const unsigned highest = __get_cpuid_max(0, &b);
  if (highest < 1) return f;
  unsigned vendor[3];
  __cpuid(0, a, vendor[0], vendor[2], vendor[1]);
  f.amd = vendor[0] == 0x68747541u && vendor[1] == 0x69746e65u && vendor[2] == 0x444d4163u;  // "AuthenticAMD"
  __cpuid(1, a, b, c, d);
  unsigned long long xcr0 = 0;
  if (c & bit_OSXSAVE) {
    unsigned low, high;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    xcr0 = (static_cast<unsigned long long>(high) << 32) | low;
  }
  const bool ymm = (xcr0 & 0x6) == 0x6;            // SSE and AVX state
  const bool zmm = ymm && (xcr0 & 0xe0) == 0xe0;   // and the AVX-512 mask and upper registers
  f.avx = ymm && (c & bit_AVX);
  f.fma = f.avx && (c & bit_FMA);
  if (highest >= 7) {
    __cpuid_count(7, 0, a, b, c, d);
    f.avx2 = f.avx && (b & bit_AVX2);
    f.avx512 = zmm && (b & bit_AVX512F);
  }
#endif
  return f;
}

const Features& features() {
  static const Features f = detect();
  return f;
}

}  // namespace

bool cpuHasAvx() { return features().avx; }
bool cpuHasAvx2() { return features().avx2; }
bool cpuHasFma() { return features().fma; }
bool cpuHasAvx512() { return features().avx512; }
bool cpuRunsAvx512AtFullClock() { return features().avx512 && features().amd; }

}  // namespace lindrel
