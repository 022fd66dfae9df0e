/*
 * Runs one second-order filter section whose coefficients glide toward a design instead of jumping
 * to it. The constructor and the setters store their parameters and end in design, which turns
 * type, frequency, Q and gain into target_. processSample moves the smoothed set in state_ one
 * step toward target_, then computes the output from that set and the last two inputs and outputs.
 * magnitudeAt reads target_ alone, so it gives the response being approached, not the momentary
 * one.
 */
#include "engine/filter_section.h"

#include <cmath>

namespace lindrel {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// r = f / (share x rate) measures the frequency against a hair above Nyquist, for the Q correction
// 1 - r^n. The shares are meant as they are, each design's own and different on purpose: every
// coefficient depends on them bit for bit, so they are not to be rounded to 0.5.
constexpr double kLowPassNyquistShare = 0.50001;
constexpr double kOtherNyquistShare = 0.5001;

// A double whose multiply-adds round once on every processor (by the instruction where the build has
// it, else emulated): processSample computes the kernels' arithmetic with it, fused everywhere.
struct Fused {
  double v;
};
Fused operator+(Fused a, Fused b) { return {a.v + b.v}; }
Fused operator-(Fused a, Fused b) { return {a.v - b.v}; }
Fused operator*(Fused a, Fused b) { return {a.v * b.v}; }
#if defined(__FMA__) || defined(__aarch64__)
Fused mulAdd(Fused a, Fused b, Fused c) { return {std::fma(a.v, b.v, c.v)}; }
#else
Fused mulAdd(Fused a, Fused b, Fused c) { return {fusedMultiplyAdd(a.v, b.v, c.v)}; }
#endif
// Flipping a sign is exact, so c - a x b still rounds once.
Fused negMulAdd(Fused a, Fused b, Fused c) { return mulAdd({-a.v}, b, c); }

double initialStep(double validRate) { return validRate > 50000.0 ? 0.0001 : 0.001; }
// Above 50000 this differs from the constructor's step: a section built at 96000 glides with
// 0.0001, and with 0.00035 after setRate(96000).
double rateStep(double validRate) { return validRate > 50000.0 ? 0.00035 : 0.001; }

}  // namespace

FilterSection::FilterSection(double rate, FilterType type, double freq, double q, double gainDb)
    : rate_(rate), type_(type), freq_(freq), q_(q), gain_(gainDb), step_(initialStep(validatedRate(rate))),
      a0_(1.0), target_{1.0, 1.0, 1.0, 1.0, 1.0} {
  // Must come before design, which replaces it with 1e-12 for a low pass.
  state_.offset = 1e-14;
  state_.clearHistory();
  // The plain identity: every blend of it with a stable design is stable, so the first glide cannot ring.
  state_.smoothed = {1.0, 0.0, 0.0, 0.0, 0.0};
  design();
}

void FilterSection::setRate(double rate) {
  rate_ = rate;
  const double valid = validatedRate(rate);
  step_ = rateStep(valid);
  // The clamp overwrites the stored frequency: 20000 at a rate of 32000 becomes 15968 and stays
  // there when the rate rises again, until setFrequency is called.
  if (0.499 * valid < freq_) freq_ = 0.499 * valid;
  design();
}

void FilterSection::setFrequency(double freq) {
  freq_ = freq;
  design();
}

void FilterSection::setQ(double q) {
  // Stored as given and used as a divisor in every design, so it must not be zero.
  q_ = q;
  design();
}

void FilterSection::setGain(double gainDb) {
  gain_ = gainDb;
  design();
}

void FilterSection::design() {
  target_ = {1.0, 1.0, 1.0, 1.0, 1.0};
  // Keeps r below 1 (at most 0.499 / 0.50001, about 0.998, for the low pass), so each 1 - r^n
  // below stays positive.
  if (0.499 * rate_ < freq_) freq_ = 0.499 * rate_;
  const double w = kTwoPi * freq_ / rate_;
  const double cosw = std::cos(w);
  const double sinw = std::sin(w);
  const double r = freq_ / ((type_ == FilterType::LowPass ? kLowPassNyquistShare : kOtherNyquistShare) * rate_);
  double a0 = 1.0, a1 = 1.0, a2 = 1.0, b0 = 1.0, b1 = 1.0, b2 = 1.0;
  switch (type_) {
    case FilterType::HighPass: {
      const double alpha = sinw / (2.0 * q_ * (1.0 - std::pow(r, 6.0)));
      a0 = 1.0 + alpha;
      a1 = -2.0 * cosw;
      a2 = 1.0 - alpha;
      b0 = (1.0 + cosw) / 2.0;
      b1 = -(1.0 + cosw);
      b2 = (1.0 + cosw) / 2.0;
      break;
    }
    case FilterType::LowPass: {
      // The correction lowers the effective Q toward Nyquist: at a quarter of the rate 1 - r^8 is
      // about 0.996, at the clamp about 0.016.
      const double alpha = sinw / (2.0 * q_ * (1.0 - std::pow(r, 8.0)));
      a0 = 1.0 + alpha;
      a1 = -2.0 * cosw;
      a2 = 1.0 - alpha;
      b0 = (1.0 - cosw) / 2.0;
      b1 = 1.0 - cosw;
      b2 = (1.0 - cosw) / 2.0;
      state_.offset = 1e-12;
      break;
    }
    case FilterType::Peak: {
      // Half the gain in decibels, as the centre gain is A x A: 12 dB gives A = 1.995 and 3.98 at
      // the centre, while 0 dB makes b equal a, a flat response.
      const double A = std::pow(10.0, gain_ / 40.0);
      const double alpha = sinw / (2.0 * q_ * (1.0 - std::pow(r, 2.8)));
      a0 = 1.0 + alpha / A;
      a1 = -2.0 * cosw;
      a2 = 1.0 - alpha / A;
      b0 = 1.0 + alpha * A;
      b1 = -2.0 * cosw;
      b2 = 1.0 - alpha * A;
      break;
    }
    case FilterType::LowShelf: {
      const double A = std::pow(10.0, gain_ / 40.0);
      const double S = std::sqrt(A) * sinw / (q_ * (1.0 - std::pow(r, 3.5)));
      a0 = (A + 1.0) + (A - 1.0) * cosw + S;
      a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cosw);
      a2 = (A + 1.0) + (A - 1.0) * cosw - S;
      b0 = A * ((A + 1.0) - (A - 1.0) * cosw + S);
      b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cosw);
      b2 = A * ((A + 1.0) - (A - 1.0) * cosw - S);
      break;
    }
    case FilterType::HighShelf: {
      const double A = std::pow(10.0, gain_ / 40.0);
      const double S = std::sqrt(A) * sinw / (q_ * (1.0 - std::pow(r, 4.0)));
      // The low shelf with the sign of cosw turned, which puts the gain A x A at Nyquist and 1 at
      // zero frequency.
      a0 = (A + 1.0) - (A - 1.0) * cosw + S;
      a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cosw);
      a2 = (A + 1.0) - (A - 1.0) * cosw - S;
      b0 = A * ((A + 1.0) + (A - 1.0) * cosw + S);
      b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cosw);
      b2 = A * ((A + 1.0) + (A - 1.0) * cosw - S);
      break;
    }
  }
  a0_ = a0;
  // Dividing by a0 makes the leading feedback coefficient 1, which magnitudeAt relies on in dRe.
  target_ = {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

double FilterSection::processSample(double x) {
  SectionState& s = state_;
  // The sign alternates from sample to sample, so the offset cancels over each pair.
  const Fused o{-s.offset};
  s.offset = o.v;
  const Fused target[5] = {{target_.b0}, {target_.b1}, {target_.b2}, {target_.a1}, {target_.a2}};
  Fused c[5] = {{s.smoothed.b0}, {s.smoothed.b1}, {s.smoothed.b2}, {s.smoothed.a1}, {s.smoothed.a2}};
  const Fused keep{glideKeep(step_)};
  // Glides before the output is computed, so a new target already acts on this sample.
  for (int k = 0; k < 5; ++k) c[k] = glideCoefficient(c[k], keep, glideBias(target[k], Fused{step_}, o));
  s.smoothed = {c[0].v, c[1].v, c[2].v, c[3].v, c[4].v};
  const double y = sectionOutput(c, offsetTerm(target, o), Fused{x}, {s.x1}, {s.x2}, {s.y1}, {s.y2}).v;
  s.xin = x + o.v;
  // Oldest first: with x1 written earlier, x2 would receive the current input. The history takes x
  // without the offset.
  s.x2 = s.x1;
  s.x1 = x;
  s.y2 = s.y1;
  s.y1 = y;
  s.y = y;
  return y;
}

double FilterSection::magnitudeAt(double w) const {
  const double c1 = std::cos(w), s1 = std::sin(w);
  const double c2 = std::cos(2.0 * w), s2 = std::sin(2.0 * w);
  const double nRe = target_.b0 + target_.b1 * c1 + target_.b2 * c2;
  // Squared below, so the sign of an imaginary part does not affect the result.
  const double nIm = -(target_.b1 * s1 + target_.b2 * s2);
  const double dRe = 1.0 + target_.a1 * c1 + target_.a2 * c2;
  const double dIm = target_.a1 * s1 + target_.a2 * s2;
  return std::sqrt(nRe * nRe + nIm * nIm) / std::sqrt(dRe * dRe + dIm * dIm);
}

}  // namespace lindrel
