// The host's features, shared by the plug-in's and the UI's entries.
#pragma once

#include <lv2/core/lv2.h>

#include <cstring>

namespace lindrel::lv2 {

// The data of the feature with this URI, or null when the host gives none.
inline const void* findFeature(const LV2_Feature* const* features, const char* uri) {
  for (; features && *features; ++features)
    if (std::strcmp((*features)->URI, uri) == 0) return (*features)->data;
  return nullptr;
}

}  // namespace lindrel::lv2
