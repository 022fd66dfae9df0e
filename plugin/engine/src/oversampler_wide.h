#pragma once
// The oversampler's sums for several frames per register, with fused multiply-adds (x86 with AVX and
// FMA, or AVX-512F, only). Each lane does exactly the reference's operations, in its order.

namespace lindrel {

// Frames [0, count) of the chunk; the layout of line, taps and sub is that of Oversampler::run.
void oversampleAvx(const double* line, const double* evenTaps, double centre, int count, double* sub);
// The leading frames of [0, count) that fill whole groups of 512-bit registers; returns how many.
int oversampleAvx512(const double* line, const double* evenTaps, double centre, int count, double* sub);

}  // namespace lindrel
