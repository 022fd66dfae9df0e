#pragma once
// One second-order section: its design per FilterType, the per-sample coefficient glide and the
// difference equation, and its magnitude response.

#include "engine/host_rate.h"

namespace lindrel {

enum class FilterType { HighPass, LowShelf, Peak, HighShelf, LowPass };

struct Coefficients {
  double b0, b1, b2, a1, a2;  // already divided by a0
};

// What the audio path changes: the glided coefficients, the alternating offset and the history.
struct SectionState {
  double offset;
  Coefficients smoothed;
  double xin, x1, x2, y, y1, y2;

  void clearHistory() { xin = x1 = x2 = y = y1 = y2 = 0.0; }
};

class FilterSection {
 public:
  FilterSection(double rate, FilterType type, double freq, double q, double gainDb);

  void setRate(double rate);
  void setFrequency(double freq);
  void setQ(double q);
  void setGain(double gainDb);
  void redesign() { design(); }

  void clearState() { state_.clearHistory(); }
  double processSample(double x);
  // |H(e^jw)| of the target coefficients, w in radians per sample.
  double magnitudeAt(double w) const;

  double rate() const { return rate_; }
  FilterType type() const { return type_; }
  double frequency() const { return freq_; }
  double q() const { return q_; }
  double gain() const { return gain_; }
  double step() const { return step_; }
  double a0() const { return a0_; }
  const Coefficients& target() const { return target_; }
  const SectionState& state() const { return state_; }
  SectionState& state() { return state_; }

 private:
  void design();

  double rate_;
  FilterType type_;
  double freq_, q_, gain_;
  double step_;
  double a0_;
  Coefficients target_;
  SectionState state_;
};

// One sample through a section: glide every coefficient a step toward its target, then the difference
// equation. Shared by processSample and the block kernels so all paths do the same arithmetic in the
// same order; V is double or a two-lane pair.
template <class V>
inline V glideAndFilter(V x, const V (&target)[5], V step, V& offset, V (&smoothed)[5], V& x1, V& x2, V& y1,
                        V& y2, V& xinOut) {
  offset = -offset;
  const V xin = x + offset;
  for (int c = 0; c < 5; ++c) smoothed[c] = smoothed[c] + (target[c] - smoothed[c]) * step + offset;
  const V y = smoothed[0] * xin + smoothed[1] * x1 + smoothed[2] * x2 - smoothed[3] * y1 - smoothed[4] * y2;
  y2 = y1;
  y1 = y + offset;
  x2 = x1;
  x1 = xin;
  xinOut = xin;
  return y;
}

}  // namespace lindrel
