#pragma once
// Which wider vector kernels this processor can run, on x86_64 and on 32-bit x86 alike: each asks the
// processor and the system (which must save the wide registers). The 32-bit Windows ABI keeps the
// stack 4-byte aligned, so the files holding those kernels are built to realign it at every function
// that spills a wide register.

namespace lindrel {

bool cpuHasAvx();
bool cpuHasAvx2();
bool cpuHasFma();     // FMA3, usable only with the AVX state
bool cpuHasAvx512();  // the foundation set
// AVX-512F on a processor that keeps its clock while it runs 512-bit instructions (AMD's; many of
// Intel's lower it for every thread on the core).
bool cpuRunsAvx512AtFullClock();

}  // namespace lindrel
