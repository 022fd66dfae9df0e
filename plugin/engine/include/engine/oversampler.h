#pragma once
// 2x oversampling by a 255-tap windowed half-band interpolator with gain 2.
//
// The classic form writes each input into a 256-entry ring, stuffs a zero after it and reads the
// even taps around the ring. Every tap at an even, non-zero distance from the centre is zero, so the
// stuffed zeros are never read: the ring holds exactly the last 128 inputs, which is what the history
// here keeps, in time order. Each symmetric pair is added first and then multiplied and added in one
// rounding (a fused multiply-add). The terms of even n and those of odd n go to two sums, each in tap
// order (n = 0 to 63), which are added last: two chains of fused multiply-adds per output instead of one
// halve the wait on their latency. Every width computes exactly this; without FMA, each multiply-add
// is a multiply and an add.

namespace lindrel {

constexpr int kOversamplingTaps = 255;

class Oversampler {
 public:
  static constexpr int kHistory = 128;
  // Long runs: the chain after it pays its warm-up, drain and packing once per run.
  static constexpr int kMaxFrames = 1024;
  static constexpr int kLineLength = 2 * (kHistory + kMaxFrames);

  Oversampler();

  // h[0..254]: h[127] = 1, h[126] = h[128] = 0.634..., zero at even distances from the centre.
  void buildOversamplingKernels();
  const double* kernel() const { return kernel_; }

  // Input and output are interleaved (left, right) pairs. Two sub-samples per input frame, in time
  // order: pair 2i is uA (half a sample before uB), pair 2i + 1 is uB (the input of 64 frames earlier).
  // frames <= kMaxFrames.
  void run(const double* in, int frames, double* sub);

  void clear();
  bool stateFinite() const;

  // The widest vectors to use, as far as the processor has them and FMA (the default: the widest it
  // has). TwoLanes multiplies and adds without fusing, on SSE2: the path of processors without FMA,
  // within rounding of the others. The fused widths (TwoFusedLanes on up) all give the same bits.
  enum class Width { TwoLanes, TwoFusedLanes, FourLanes, EightLanes };
  void useWidth(Width widest);
  Width width() const { return width_; }

 private:
  void runTwoLanes(const double* line, int frames, double* sub) const;

  double kernel_[kOversamplingTaps];
  double evenTaps_[64];
  // Interleaved left/right inputs: the 128 before the current chunk, then the chunk (copy 0). Copy s is
  // the same line shifted by s frames, so the four frames from any x_j on are one load aligned to the
  // cache line, from copy j mod 4: a wide load never spans two lines.
  alignas(64) double lines_[4][kLineLength];
  double lastLeft_ = 0.0, lastRight_ = 0.0;
  Width width_ = Width::TwoLanes;
};

}  // namespace lindrel
