#pragma once

#include "memory_stream.h"

namespace lindrel::tool {

// The demonstration signal: 3 s of stereo pink noise (independent channels, about -18 dBFS
// RMS), 0.5 s of silence, then a 6 s logarithmic sine sweep from 20 Hz to 20 kHz at -12 dBFS on
// both channels, with short fades so nothing clicks. Always the same for one rate.
StereoSignal makeDemoSignal(int sampleRate);

}  // namespace lindrel::tool
