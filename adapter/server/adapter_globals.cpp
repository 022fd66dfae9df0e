#include "server/adapter_globals.h"

namespace adapter {

std::vector<PlugDescriptor> descriptors;
HMODULE module = nullptr;
int32_t liveObjectCount = 0;
int32_t registering = 0;
FailurePoint failurePoint = {};

const char* const supportContact = "support@orvik-lindrel.example";

void objectCreated() { ++liveObjectCount; }

void objectDestroyed() {
  if (--liveObjectCount == 0) ReleaseAdapterResources();
}

}  // namespace adapter
