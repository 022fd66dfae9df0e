// CCritSec: a recursive Win32 critical section; CAutoLock holds one for a scope.
#pragma once

#include <windows.h>

namespace dshowbase {

class CCritSec {
public:
  CCritSec() { InitializeCriticalSection(&section); }
  ~CCritSec() { DeleteCriticalSection(&section); }
  CCritSec(const CCritSec&) = delete;
  CCritSec& operator=(const CCritSec&) = delete;

  void Lock() { EnterCriticalSection(&section); }
  void Unlock() { LeaveCriticalSection(&section); }

private:
  CRITICAL_SECTION section;
};

// A recursive lock that threads get in the order they asked for it. A critical section is not
// fair: a thread that releases it and asks again at once gets it back ahead of one that has
// been waiting, so a loop of short locked calls can keep another thread out indefinitely.
class CFairCritSec {
public:
  CFairCritSec() {
    InitializeCriticalSection(&guard);
    InitializeConditionVariable(&turn);
  }
  ~CFairCritSec() { DeleteCriticalSection(&guard); }
  CFairCritSec(const CFairCritSec&) = delete;
  CFairCritSec& operator=(const CFairCritSec&) = delete;

  void Lock() {
    const DWORD self = GetCurrentThreadId();
    EnterCriticalSection(&guard);
    if (owner == self) {
      ++depth;
    } else {
      const unsigned ticket = nextTicket++;
      ++waiters;
      while (ticket != serving) SleepConditionVariableCS(&turn, &guard, INFINITE);
      --waiters;
      owner = self;
      depth = 1;
    }
    LeaveCriticalSection(&guard);
  }
  void Unlock() {
    EnterCriticalSection(&guard);
    if (--depth == 0) {
      owner = 0;
      ++serving;
      // Waking nobody still costs a call into the system's wait machinery on every release.
      if (waiters > 0) WakeAllConditionVariable(&turn);
    }
    LeaveCriticalSection(&guard);
  }
  // Threads waiting for the lock now (for tests).
  unsigned Waiting() {
    EnterCriticalSection(&guard);
    const unsigned count = waiters;
    LeaveCriticalSection(&guard);
    return count;
  }

private:
  CRITICAL_SECTION guard;
  CONDITION_VARIABLE turn;
  unsigned nextTicket = 0;
  unsigned serving = 0;
  unsigned waiters = 0;
  DWORD owner = 0;
  unsigned depth = 0;
};

class CAutoLock {
public:
  explicit CAutoLock(CCritSec* lock) : held(lock) { held->Lock(); }
  explicit CAutoLock(CFairCritSec* lock) : heldFair(lock) { heldFair->Lock(); }
  ~CAutoLock() {
    if (held) held->Unlock();
    if (heldFair) heldFair->Unlock();
  }
  CAutoLock(const CAutoLock&) = delete;
  CAutoLock& operator=(const CAutoLock&) = delete;

private:
  CCritSec* held = nullptr;
  CFairCritSec* heldFair = nullptr;
};

}  // namespace dshowbase
