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

class CAutoLock {
public:
  explicit CAutoLock(CCritSec* lock) : held(lock) { held->Lock(); }
  ~CAutoLock() { held->Unlock(); }
  CAutoLock(const CAutoLock&) = delete;
  CAutoLock& operator=(const CAutoLock&) = delete;

private:
  CCritSec* held;
};

}  // namespace dshowbase
