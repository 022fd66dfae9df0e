#include "server/adapter_globals.h"

namespace adapter {

std::vector<PlugDescriptor> descriptors;
HMODULE module = nullptr;
int32_t liveObjectCount = 0;
int32_t registering = 0;
FailurePoint failurePoint = {};

}  // namespace adapter
