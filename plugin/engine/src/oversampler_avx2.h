#pragma once
// The oversampler's sums for several frames per wide register (x86 with AVX2 or AVX-512 only). The frames are
// independent, so each lane does exactly the additions and products of the two-lane path, in order.

namespace lindrel {

// Frames [0, count) of the chunk, count a multiple of 8; the layout of line, taps and sub is that of
// Oversampler::run.
void oversampleAvx2(const double* line, const double* evenTaps, double centre, int count, double* sub);
// The same with four frames per 512-bit register (AVX-512F); count a multiple of 16.
void oversampleAvx512(const double* line, const double* evenTaps, double centre, int count, double* sub);

}  // namespace lindrel
