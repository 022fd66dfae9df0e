/*
 * Holds the state shared across the library and changes it through small functions. Failure texts
 * are copied into fixed buffers, so callers may pass temporary strings, and the live-object count
 * triggers the release of the user-interface resources.
 */
#include "server/adapter_globals.h"

#include <cstdio>

namespace adapter {

std::vector<PlugDescriptor> descriptors;
HMODULE module = nullptr;
int32_t liveObjectCount = 0;
int32_t registering = 0;
FailurePoint failurePoint = {};

const char* const supportContact = "support@orvik-lindrel.example";

void setFailureFunction(const char* text) {
  std::snprintf(failurePoint.functionText, sizeof failurePoint.functionText, "%s", text);
}

void setFailureStep(const char* text) {
  std::snprintf(failurePoint.stepText, sizeof failurePoint.stepText, "%s", text);
}

void objectCreated() { ++liveObjectCount; }

void objectDestroyed() {
  if (--liveObjectCount == 0) ReleaseAdapterResources();
}

}  // namespace adapter
