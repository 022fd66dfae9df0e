#pragma once
// Which wider vector kernels this processor can run. The kernels exist on x86_64 only: the 32-bit
// Windows build keeps to SSE2 (its ABI does not realign the stack for 32-byte spills).

namespace lindrel {

bool cpuHasAvx2();
bool cpuHasAvx512();  // the foundation set

}  // namespace lindrel
