#pragma once
// channel_frames.h's conversions eight frames at a time (x86 with AVX2 only; the caller checks the
// processor). peak holds the (left, right) peaks so far and receives the new ones.

namespace lindrel {

void interleaveFramesAvx2(const float* l, const float* r, int n, double* pairs);
// frames[i] = gain * stream[i], or gain * the second of frame i's two pairs (lastOfTwo).
void scaleFramesAvx2(const double* stream, bool lastOfTwo, double gain, int n, double* frames);
void deinterleaveFramesAvx2(const double* pairs, int n, float* l, float* r, double* peak);  // written
void accumulateFramesAvx2(const double* pairs, int n, float* l, float* r, double* peak);    // added to

}  // namespace lindrel
