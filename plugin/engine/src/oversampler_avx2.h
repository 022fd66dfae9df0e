#pragma once
// The oversampler's sums for two frames per 256-bit register (x86_64 with AVX2 only). The frames are
// independent, so each lane does exactly the additions and products of the two-lane path, in order.

namespace lindrel {

// Frames [0, count) of the chunk, count a multiple of 8; the layout of line, taps and sub is that of
// Oversampler::run.
void oversampleAvx2(const double* line, const double* evenTaps, double centre, int count, double* sub);

}  // namespace lindrel
