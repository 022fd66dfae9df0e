#pragma once
// The oversampler's sums for several frames per register, with fused multiply-adds (x86 with AVX and
// FMA, or AVX-512F, only). Each lane does exactly the reference's operations, in its order.

namespace lindrel {

// lines: the oversampler's four copies of its line, Oversampler::kLineLength apart, each aligned to 64
// bytes. The layout of taps and sub is that of Oversampler::run.
// Frames [first, count) of the chunk; first is even.
void oversampleAvx(const double* lines, int first, const double* evenTaps, double centre, int count, double* sub);
// The same frames one at a time, two lanes with FMA.
void oversampleFusedPairs(const double* lines, int first, const double* evenTaps, double centre, int count,
                          double* sub);
// Without FMA (AVX only): the leading frames of [0, count) that fill whole groups of 256-bit
// registers, each multiply-add a multiply and an add; returns how many.
int oversampleAvxPlain(const double* lines, const double* evenTaps, double centre, int count, double* sub);
// The leading frames of [0, count) that fill whole groups of 512-bit registers; returns how many.
int oversampleAvx512(const double* lines, const double* evenTaps, double centre, int count, double* sub);

}  // namespace lindrel
