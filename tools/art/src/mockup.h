#pragma once

#include "art_set.h"

namespace lindrel::art {

// The window as the editor shows it, every control drawn from its bitmap at a sample state and
// enlarged `zoom` times: for looking at the art, never written into the resources.
RgbImage composeMockup(const ArtSet& set, int zoom);

// The frames of the small controls side by side, enlarged `zoom` times.
RgbImage composeControlSheet(const ArtSet& set, int zoom);

}  // namespace lindrel::art
