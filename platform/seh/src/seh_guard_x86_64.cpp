// x86_64: exceptions are dispatched through unwind tables, not a list on the stack. The guard is
// a small assembly function whose unwind info names a handler of its own. When an exception
// reaches that handler (nothing deeper handled it), the handler unwinds the deeper frames
// (RtlUnwindEx, which also restores the callee-saved registers) to the guard's frame and
// resumes at its fault path, which restores the floating-point control state and answers false.
#include "seh/seh_guard.h"

#include <windows.h>

#if !defined(__x86_64__)
#error "seh::runGuarded: this is the x86_64 table-based form"
#endif

namespace {

// GCC's own C++ exceptions travel as structured exceptions on x86_64 ('GCC' with 0x20, 0x21,
// 0x22 in the top byte: throw, unwind to a landing pad, forced unwind). They are left to the
// C++ rules, as on i686 where they never were structured exceptions: a catch in the callee
// gets them, and unwinding them from here would run GCC's landing pads with a state it never set.
bool isGccException(DWORD code) { return code == 0x20474343 || code == 0x21474343 || code == 0x22474343; }

}  // namespace

extern "C" {
int sehGuardedCall(void (*call)(void*), void* context);
void sehGuardFault();
EXCEPTION_DISPOSITION sehGuardHandler(EXCEPTION_RECORD* record, void* establisher, CONTEXT* context,
                                      DISPATCHER_CONTEXT* dispatcher);
}

// The frame: 32 bytes of home space for the call, then MXCSR at 32 and the x87 control word
// at 36; 40 bytes keep the stack 16-byte aligned at the call.
// clang-format off
asm(R"(
    .text
    .globl sehGuardedCall
    .def sehGuardedCall; .scl 2; .type 32; .endef
    .seh_proc sehGuardedCall
sehGuardedCall:
    subq  $40, %rsp
    .seh_stackalloc 40
    .seh_handler sehGuardHandler, @except
    .seh_endprologue
    stmxcsr 32(%rsp)
    fnstcw 36(%rsp)
    movq  %rcx, %rax
    movq  %rdx, %rcx
    callq *%rax                      # call(context)
    movl  $1, %eax
    addq  $40, %rsp
    ret
sehGuardFault:                       # RtlUnwindEx resumes here, rsp at the frame again
    cld
    fninit                           # the faulting code may have left the x87 stack in use
    fldcw 36(%rsp)
    ldmxcsr 32(%rsp)
    xorl  %eax, %eax
    addq  $40, %rsp
    ret
    .seh_endproc
)");
// clang-format on

extern "C" EXCEPTION_DISPOSITION sehGuardHandler(EXCEPTION_RECORD* record, void* establisher, CONTEXT*,
                                                 DISPATCHER_CONTEXT*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  if (isGccException(record->ExceptionCode)) return ExceptionContinueSearch;
  // Deeper frames get their unwind call; the guard's frame becomes the current one again.
  // Unwinding instead of answering ExceptionContinueExecution also covers non-continuable exceptions.
  CONTEXT scratch;
  RtlUnwindEx(establisher, reinterpret_cast<void*>(&sehGuardFault), record, nullptr, &scratch, nullptr);
  return ExceptionContinueSearch;  // not reached: RtlUnwindEx resumes at sehGuardFault
}

namespace seh {

bool runGuarded(void (*call)(void* context), void* context) { return sehGuardedCall(call, context) != 0; }

}  // namespace seh
