#pragma once
// The size of the meter rings the audio path writes and the editor reads; indices wrap at it.

namespace lindrel {

inline constexpr int kMeterRingSize = 256;

}  // namespace lindrel
