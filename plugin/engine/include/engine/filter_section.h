#pragma once
// One second-order section: its design per FilterType, the per-sample coefficient glide and the
// difference equation, and its magnitude response.

#include <cmath>

#include "engine/fused_multiply_add.h"
#include "engine/host_rate.h"

namespace lindrel {

enum class FilterType { HighPass, LowShelf, Peak, HighShelf, LowPass };

struct Coefficients {
  double b0, b1, b2, a1, a2;  // already divided by a0
};

// What the audio path changes: the glided coefficients, the alternating offset and the history
// (plain inputs x1, x2 and outputs y, y1, y2; xin is the latest input with its offset).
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
  // The glide stands on the design, as the engine starts every run.
  void startAtDesign() { state_.smoothed = target_; }
  // One sample with every multiply-add fused (emulated where the processor lacks FMA): the reference.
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

// The arithmetic of one sample, shared by processSample and every block kernel so all paths of one
// kind of processor give the same bits. V is double, a two-lane pair or a wider register; mulAdd and
// negMulAdd (a * b + c and c - a * b) are one fused operation each where the kernels are built for
// FMA, and a multiply and an add on x86 without it (sample_pair.h). processSample always fuses: it is
// the definition the other arithmetic is held to. Always inlined: kernels built for other instruction
// sets include these too, and no out-of-line copy may stand in for another file's.
#define LINDREL_SECTION_INLINE [[gnu::always_inline]] inline

// Every 64-bit ARM processor has the instruction; on x86 only the files built for FMA take it.
#if defined(__FMA__) || defined(__aarch64__)
LINDREL_SECTION_INLINE double mulAdd(double a, double b, double c) { return std::fma(a, b, c); }
constexpr bool kMulAddFuses = true;
#elif defined(__SSE2__)
LINDREL_SECTION_INLINE double mulAdd(double a, double b, double c) { return a * b + c; }
constexpr bool kMulAddFuses = false;
#else
LINDREL_SECTION_INLINE double mulAdd(double a, double b, double c) { return fusedMultiplyAdd(a, b, c); }
constexpr bool kMulAddFuses = true;
#endif
LINDREL_SECTION_INLINE double negMulAdd(double a, double b, double c) { return mulAdd(-a, b, c); }

// The glide c + (t - c) step + o as one fused step c keep + bias, with keep = 1 - step and
// bias = t step + o (o the sample's alternating offset): both stay the same from sample to sample of
// one parity, so the kernels compute them once.
LINDREL_SECTION_INLINE double glideKeep(double step) { return 1.0 - step; }
template <class V>
LINDREL_SECTION_INLINE V glideBias(V target, V step, V o) {
  return target * step + o;
}
template <class V>
LINDREL_SECTION_INLINE V glideCoefficient(V smoothed, V keep, V bias) {
  return mulAdd(smoothed, keep, bias);
}
// The glide fuses on every path, emulated without FMA (also for pairs, fused_multiply_add_pairs.h):
// where it comes to rest lies up to some thousand steps of the coefficient from the target (its
// rounding over the step), which would move the lowest frequencies' response at high rates by 1e-5 dB
// if processors without FMA rounded it their own way. It costs only while a band glides.
LINDREL_SECTION_INLINE double glideCoefficient(double smoothed, double keep, double bias) {
#if defined(__FMA__) || defined(__aarch64__)
  return std::fma(smoothed, keep, bias);
#else
  return fusedMultiplyAdd(smoothed, keep, bias);
#endif
}

// The history holds the plain inputs and outputs. The offset o of this sample (the one before had -o,
// the one before that +o) enters the input once and every stored output once; with c = b0 b1 b2 a1 a2
// that adds o (b0 - b1 + b2 + a1 - a2) to the output, which is this term. It is taken of the section's
// targets, not of the gliding coefficients, so it stays one value per sample parity for a whole glide:
// the two differ by o times the distance the glide has still to go, which moves the output by less
// than 1e-10 of its level.
template <class V>
LINDREL_SECTION_INLINE V offsetTerm(const V* c, V o) {
  return o * (((c[0] - c[1]) + c[2]) + (c[3] - c[4]));
}

// y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 + k. The terms of older samples come first and the input
// last: in a cascade the input is the previous section's newest output, which the wide kernels must
// first move across lanes, so only the last fused step waits for it.
template <class V>
LINDREL_SECTION_INLINE V sectionOutput(const V* c, V k, V x, V x1, V x2, V y1, V y2) {
  V acc = mulAdd(c[2], x2, k);
  acc = negMulAdd(c[4], y2, acc);
  acc = mulAdd(c[1], x1, acc);
  acc = negMulAdd(c[3], y1, acc);
  return mulAdd(c[0], x, acc);
}

}  // namespace lindrel
