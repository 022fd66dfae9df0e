// i686: the guard pushes an exception registration record of its own on the stack and links it
// into the thread's list at fs:[0]. The record carries what is needed to resume in the guard:
// the stack and frame pointers, the callee-saved registers, the resume address and the
// floating-point control state. When an exception reaches the record's handler (nothing deeper
// handled it), the handler lets the deeper frames unwind (RtlUnwind), then jumps back into the
// guard, which unlinks the record and answers false.
#include "seh/seh_guard.h"

#include <windows.h>

#include <cstdint>

#if !defined(__i386__)
#error "seh::runGuarded: this is the i686 frame-based form"
#endif

namespace {

// Laid out as the assembly below reads and writes it; the first two fields are the system's.
struct GuardFrame {
  GuardFrame* previous;
  void* handler;
  uint32_t esp;
  uint32_t ebp;
  uint32_t ebx;
  uint32_t esi;
  uint32_t edi;
  uint32_t resume;
  uint32_t fpuControl;
  uint32_t mxcsr;
};
static_assert(sizeof(GuardFrame) == 40, "the assembly reserves 40 bytes");

}  // namespace

extern "C" {
int __cdecl sehGuardedCall(void (*call)(void*), void* context);
[[noreturn]] void __cdecl sehGuardResume(GuardFrame* frame);
EXCEPTION_DISPOSITION __cdecl sehGuardHandler(EXCEPTION_RECORD* record, void* establisher, CONTEXT* context,
                                              void* dispatcher);
}

// clang-format off
asm(R"(
    .text
    .globl _sehGuardedCall
    .def _sehGuardedCall; .scl 2; .type 32; .endef
_sehGuardedCall:
    pushl %ebp
    movl  %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    subl  $40, %esp                  # the GuardFrame lives at esp
    movl  %fs:0, %eax
    movl  %eax, 0(%esp)              # previous
    movl  $_sehGuardHandler, 4(%esp)
    movl  %esp, 8(%esp)
    movl  %ebp, 12(%esp)
    movl  %ebx, 16(%esp)
    movl  %esi, 20(%esp)
    movl  %edi, 24(%esp)
    movl  $sehGuardFault, 28(%esp)
    fnstcw 32(%esp)
    stmxcsr 36(%esp)
    movl  %esp, %fs:0                # linked: exceptions from here on reach the handler
    pushl 12(%ebp)
    call  *8(%ebp)                   # call(context)
    addl  $4, %esp
    movl  $1, %eax
sehGuardDone:
    movl  0(%esp), %ecx
    movl  %ecx, %fs:0                # unlinked
    addl  $40, %esp
    popl  %edi
    popl  %esi
    popl  %ebx
    popl  %ebp
    ret
sehGuardFault:                       # back from the handler, esp at the GuardFrame again
    cld
    fninit                           # the faulting code may have left the x87 stack in use
    fldcw 32(%esp)
    ldmxcsr 36(%esp)
    xorl  %eax, %eax
    jmp   sehGuardDone

    .globl _sehGuardResume
    .def _sehGuardResume; .scl 2; .type 32; .endef
_sehGuardResume:
    movl  4(%esp), %eax
    movl  12(%eax), %ebp
    movl  16(%eax), %ebx
    movl  20(%eax), %esi
    movl  24(%eax), %edi
    movl  8(%eax), %esp
    jmp   *28(%eax)
)");
// clang-format on

extern "C" EXCEPTION_DISPOSITION __cdecl sehGuardHandler(EXCEPTION_RECORD* record, void* establisher, CONTEXT*,
                                                         void*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  auto* frame = static_cast<GuardFrame*>(establisher);
  // Deeper frames (the callee's own, the dispatcher's) get their unwind call and leave the list.
  RtlUnwind(frame, nullptr, record, nullptr);
  // Jumping instead of answering ExceptionContinueExecution also covers non-continuable exceptions.
  sehGuardResume(frame);
}

namespace seh {

bool runGuarded(void (*call)(void* context), void* context) { return sehGuardedCall(call, context) != 0; }

}  // namespace seh
