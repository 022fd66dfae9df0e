// The guard catches what the guarded call leaves unhandled, and the thread goes on normally.
#include "seh/seh_guard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

volatile int* volatile nullTarget = nullptr;
volatile int zero = 0;

void writeThroughNull() { *nullTarget = 1; }
volatile int quotient = 0;
void divideByZero() { quotient = 7 / zero; }
void raise(DWORD flags) { RaiseException(0xE0001234, flags, 0, nullptr); }

LONG WINAPI continueOwnCode(EXCEPTION_POINTERS* info) {
  return info->ExceptionRecord->ExceptionCode == 0xE0005678 ? EXCEPTION_CONTINUE_EXECUTION
                                                            : EXCEPTION_CONTINUE_SEARCH;
}

struct FaultCase {
  const char* name;
  void (*fault)();
};

TEST(SehGuard, EachKindOfFaultEndsTheCallAndTheThreadGoesOn) {
  const FaultCase cases[] = {
      {"access violation", [] { writeThroughNull(); }},
      {"integer division by zero", [] { divideByZero(); }},
      {"raised exception", [] { raise(0); }},
      {"non-continuable raised exception", [] { raise(EXCEPTION_NONCONTINUABLE); }},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool reachedEnd = false;
    EXPECT_FALSE(seh::runGuarded([&] {
      c.fault();
      reachedEnd = true;
    }));
    EXPECT_FALSE(reachedEnd);
    // A later call runs normally, and a later fault is caught again.
    int ran = 0;
    EXPECT_TRUE(seh::runGuarded([&] { ran = 42; }));
    EXPECT_EQ(ran, 42);
    EXPECT_FALSE(seh::runGuarded([] { writeThroughNull(); }));
  }
}

TEST(SehGuard, CalleeSavedRegistersAndFloatingPointSurviveAFault) {
  // Values live across the guard in registers the compiler chose; a broken restore shows here.
  volatile double before = 1.5;
  double a = before * 3.0;
  int counter = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(seh::runGuarded([] {
      volatile double inside = std::sqrt(2.0);
      (void)inside;
      writeThroughNull();
    }));
    counter += i;
  }
  EXPECT_EQ(counter, 3);
  EXPECT_DOUBLE_EQ(a, 4.5);
  EXPECT_DOUBLE_EQ(std::sqrt(before * before), 1.5);
}

TEST(SehGuard, NestedGuardsCatchAtTheInnermostAndTheOuterCompletes) {
  bool innerResult = true;
  bool afterInner = false;
  EXPECT_TRUE(seh::runGuarded([&] {
    innerResult = seh::runGuarded([] { writeThroughNull(); });
    afterInner = true;
  }));
  EXPECT_FALSE(innerResult);
  EXPECT_TRUE(afterInner);

  // An inner guard that finished normally leaves the outer one in charge of a later fault.
  bool innerOk = false;
  EXPECT_FALSE(seh::runGuarded([&] {
    innerOk = seh::runGuarded([] {});
    writeThroughNull();
  }));
  EXPECT_TRUE(innerOk);
}

TEST(SehGuard, ExceptionsTheCalleeHandlesItselfDoNotReachTheGuard) {
  int handled = 0;
  EXPECT_TRUE(seh::runGuarded([&] {
    try {
      throw std::runtime_error("inside");
    } catch (const std::exception&) {
      ++handled;
    }
    // A vectored handler that fixes the fault and continues, as a plug-in's own handler might.
    PVOID vectored = AddVectoredExceptionHandler(1, continueOwnCode);
    RaiseException(0xE0005678, 0, 0, nullptr);
    RemoveVectoredExceptionHandler(vectored);
    ++handled;
  }));
  EXPECT_EQ(handled, 2);
}

#if defined(__x86_64__)
// On x86_64 GCC's own C++ exceptions are structured exceptions too: one that leaves the guarded
// call keeps the C++ rules (cleanups run, the caller's catch gets it) instead of being unwound as a fault.
struct CountsDestruction {
  int* count;
  ~CountsDestruction() { ++*count; }
};
[[gnu::noinline]] void throwPast(int* destroyed) {
  CountsDestruction probe{destroyed};
  throw std::runtime_error("past the guard");
}

TEST(SehGuard, ACppExceptionLeavingTheCallReachesTheCallersCatch) {
  int destroyed = 0;
  bool returned = false;
  std::string caught;
  try {
    seh::runGuarded([&] { throwPast(&destroyed); });
    returned = true;
  } catch (const std::runtime_error& e) {
    caught = e.what();  // the exception object itself, not only the catch clause, must be intact
  }
  EXPECT_FALSE(returned);
  EXPECT_EQ(caught, "past the guard");
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(seh::runGuarded([] { writeThroughNull(); }));
}
#endif

#if defined(__i386__)
// i686 only: x86_64 has no exception list on the stack.
TEST(SehGuard, TheThreadsExceptionListIsRestored) {
  const auto head = [] {
    void* first = nullptr;
    asm volatile("movl %%fs:0, %0" : "=r"(first));
    return first;
  };
  auto* before = head();
  EXPECT_TRUE(seh::runGuarded([] {}));
  EXPECT_EQ(head(), before);
  EXPECT_FALSE(seh::runGuarded([] { writeThroughNull(); }));
  EXPECT_EQ(head(), before);
}
#endif

}  // namespace
