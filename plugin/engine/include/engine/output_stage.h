#pragma once
// The limiter and saturation stage after the output gain: eight modes, the look-ahead of "VintLim"
// and the envelopes of the dynamic modes.

namespace lindrel {

constexpr int kStageRingSize = 1024;

struct StageCoefficients {
  double attackV;   // aV, "VintLim"
  double releaseV;  // rV, "VintLim"
  double releaseS;  // rS, "LimSoft" and "LimHard"
};

// Per-block coefficients from the processing rate P and the stored host rate S.
StageCoefficients stageCoefficients(double processingRate, double storedRate);
// trunc(rate * 0.0014): 61 at 44100, 67 at 48000, 134 at 96000.
int lookaheadFor(double rate);

// The shaping curves, each flat beyond its maximum.
double cubicCurve(double x);      // F
double quadraticCurve(double x);  // G

class OutputStage {
 public:
  OutputStage();

  // Runs `frames` interleaved (left, right) pairs through mode `mode` in place. e is the block's
  // alternating offset, flipped `flipsPerFrame` times before each frame; the result carries it on.
  double run(int mode, const StageCoefficients& k, double* pairs, int frames, double e, int flipsPerFrame);

  // At resume: w = 1023 and r trails by n + 1; the rings keep their content.
  void alignForResume(int lookahead);
  // On a LimSat change: rings zeroed, r trails the current w by n + 1; the envelopes stay.
  void resetForMode(int lookahead);
  // At suspend: rings zeroed and the envelopes back to their resting values.
  void clear();
  // Finite check of the state the signal can reach.
  bool stateFinite() const;

  int lookahead() const { return lookahead_; }
  double envelopeV() const { return envV_; }
  double envelopeL() const { return envL_; }
  double envelopeR() const { return envR_; }

 private:
  void zeroRings();

  int lookahead_ = 32;
  int w_ = 1023;
  int r_ = 1023 - 33;
  double envV_ = 0.0001;
  double envL_ = 0.0;
  double envR_ = 0.0;
  double ringSum_ = 0.0;  // sum of what entered the delay lines since the last check
  double delayL_[kStageRingSize];
  double delayR_[kStageRingSize];
  double maxLine_[kStageRingSize];
};

}  // namespace lindrel
