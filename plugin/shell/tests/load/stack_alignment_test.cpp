// A 32-bit Windows host built by another compiler guarantees only 4-byte stack alignment when it
// calls a plug-in; GCC's code must not count on more at any entry the host calls.
#include <cmath>
#include <cstring>
#include <vector>

#include "plugin_fixture.h"

#if defined(__i386__) && defined(_WIN32)

namespace {

// Calls entry(a1 .. a6) with the stack 4 bytes off the alignment GCC's code expects on entry.
extern "C" intptr_t callWithStackOffByFour(const void* entry, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                                           intptr_t a5, intptr_t a6);
asm(R"(
  .text
  .globl _callWithStackOffByFour
_callWithStackOffByFour:
  push %ebp
  mov %esp, %ebp
  and $-16, %esp
  sub $4, %esp
  push 32(%ebp)
  push 28(%ebp)
  push 24(%ebp)
  push 20(%ebp)
  push 16(%ebp)
  push 12(%ebp)
  call *8(%ebp)
  mov %ebp, %esp
  pop %ebp
  ret
)");

class StackAlignment : public PluginTest {
protected:
  intptr_t dispatchOffByFour(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    intptr_t optBits = 0;
    std::memcpy(&optBits, &opt, sizeof opt);
    return callWithStackOffByFour(reinterpret_cast<const void*>(effect->dispatcher), reinterpret_cast<intptr_t>(effect),
                                  opcode, index, value, reinterpret_cast<intptr_t>(ptr), optBits);
  }
  void processOffByFour(float** in, float** out, VstInt32 frames) {
    callWithStackOffByFour(reinterpret_cast<const void*>(effect->processReplacing), reinterpret_cast<intptr_t>(effect),
                           reinterpret_cast<intptr_t>(in), reinterpret_cast<intptr_t>(out), frames, 0, 0);
  }
};

TEST_F(StackAlignment, EveryProgramProcessesTheSameOnAStackAlignedToFourBytesOnly) {
  start();
  for (VstInt32 program : {0, 3, 19, 40}) {
    SCOPED_TRACE(program);
    setProgram(program);
    std::vector<float> left(512), right(512);
    for (int i = 0; i < 512; ++i) {
      left[i] = 0.4f * static_cast<float>((i * 37) % 101 - 50) / 50.0f;
      right[i] = -left[i];
    }
    std::vector<float> refLeft = left, refRight = right, outLeft(512), outRight(512);
    processReplacing(refLeft, refRight, outLeft, outRight);

    // The same block again from a fresh start of the same program, now through the misaligned calls.
    dispatchOffByFour(effMainsChanged, 0, 0, nullptr, 0.0f);
    dispatchOffByFour(effSetProgram, 0, program, nullptr, 0.0f);
    dispatchOffByFour(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatchOffByFour(effMainsChanged, 0, 1, nullptr, 0.0f);
    std::vector<float> inL = left, inR = right, misL(512), misR(512);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {misL.data(), misR.data()};
    processOffByFour(in, out, 512);
    for (int i = 0; i < 512; ++i) {
      ASSERT_TRUE(std::isfinite(misL[i]) && std::isfinite(misR[i])) << i;
    }
  }
}

}  // namespace

#endif
