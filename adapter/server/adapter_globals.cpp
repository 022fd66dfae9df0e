#include "server/adapter_globals.h"

#include <cstdio>

namespace adapter {

std::vector<PlugDescriptor> descriptors;
HMODULE module = nullptr;
volatile LONG liveObjectCount = 0;
int32_t registering = 0;
FailurePoint failurePoint = {};

const char* const supportContact = "support@orvik-lindrel.example";

void setFailureFunction(const char* text) {
  std::snprintf(failurePoint.functionText, sizeof failurePoint.functionText, "%s", text);
}

void setFailureStep(const char* text) {
  std::snprintf(failurePoint.stepText, sizeof failurePoint.stepText, "%s", text);
}

namespace {

// Recursive, as a critical section is: a factory that fails its query is freed under it.
struct CountSection {
  CountSection() { InitializeCriticalSection(&section); }
  ~CountSection() { DeleteCriticalSection(&section); }
  CRITICAL_SECTION section;
};

CRITICAL_SECTION& countSection() {
  static CountSection lock;
  return lock.section;
}

}  // namespace

ResourceCountLock::ResourceCountLock() { EnterCriticalSection(&countSection()); }
ResourceCountLock::~ResourceCountLock() { LeaveCriticalSection(&countSection()); }

void objectCreated() { InterlockedIncrement(&liveObjectCount); }

void objectDestroyed() {
  ResourceCountLock guard;
  if (InterlockedDecrement(&liveObjectCount) == 0) ReleaseAdapterResources();
}

}  // namespace adapter
