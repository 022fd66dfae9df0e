// The section recursion against the arithmetic it replaced, over every program of the bank at several
// rates, with parameter changes while the glide runs: the same signal to within 1e-9 of its level, the
// same response to within 1e-6 dB, and in silence the same output from the offsets alone.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/equaliser.h"
#include "engine_fixture.h"
#include "factory_programs.h"
#include "previous_section_step.h"
#include "program_bank.h"

namespace {

using namespace lindrel;

// One section in the previous form, gliding from the same state as its present-form twin.
struct PreviousSection {
  double target[5], step, offset, smoothed[5], x1, x2, y1, y2, xin = 0;

  // The same history as stored in the previous form: each value with the offset of its sample (the
  // latest sample had the section's offset, the one before it the opposite).
  explicit PreviousSection(const FilterSection& f) : step(f.step()), offset(f.state().offset) {
    const SectionState& h = f.state();
    x1 = h.x1 + offset;
    x2 = h.x2 - offset;
    y1 = h.y1 + offset;
    y2 = h.y2 - offset;
    const Coefficients& m = f.state().smoothed;
    const double s[5] = {m.b0, m.b1, m.b2, m.a1, m.a2};
    for (int c = 0; c < 5; ++c) smoothed[c] = s[c];
    retarget(f);
  }
  void retarget(const FilterSection& f) {
    const Coefficients& t = f.target();
    const double v[5] = {t.b0, t.b1, t.b2, t.a1, t.a2};
    for (int c = 0; c < 5; ++c) target[c] = v[c];
    step = f.step();
    offset = f.state().offset;
  }
  double process(double x) { return test::glideAndFilter(x, target, step, offset, smoothed, x1, x2, y1, y2, xin); }
};

// The left channel's nine sections in chain order, whether their bands are on or not.
constexpr int kChainOrder[9] = {kLowShelfSections, kLowMidSections, kMiddleSections, kHighMidSections,
                                kHighShelfSections, kLowCutSections + 2, kLowCutSections, kHighCutSections + 2,
                                kHighCutSections};

struct Cascades {
  std::vector<FilterSection> present;
  std::vector<PreviousSection> previous;

  explicit Cascades(const Equaliser& eq) {
    for (int i : kChainOrder) {
      present.push_back(eq.section(i));
      previous.emplace_back(eq.section(i));
    }
  }
  // A band update reaching the audio path: new targets, the glide state kept.
  void retarget(const Equaliser& eq) {
    for (size_t k = 0; k < present.size(); ++k) {
      const FilterSection& design = eq.section(kChainOrder[k]);
      present[k].setRate(design.rate());
      present[k].setFrequency(design.frequency());
      present[k].setQ(design.q());
      present[k].setGain(design.gain());
      previous[k].retarget(present[k]);
    }
  }
  // Both at rest on their designs, with empty histories.
  void settle() {
    for (size_t k = 0; k < present.size(); ++k) {
      present[k].clearState();
      present[k].state().smoothed = present[k].target();
      previous[k] = PreviousSection(present[k]);
    }
  }
  void step(double x, double& now, double& before) {
    now = before = x;
    for (FilterSection& s : present) now = s.processSample(now);
    for (PreviousSection& s : previous) before = s.process(before);
  }
};

// The amplitude at frequency w (radians per sample) of the second half of y, by one DFT bin.
double amplitudeAt(const std::vector<double>& y, double w) {
  double re = 0, im = 0;
  const size_t half = y.size() / 2;
  for (size_t i = half; i < y.size(); ++i) {
    re += y[i] * std::cos(w * static_cast<double>(i));
    im += y[i] * std::sin(w * static_cast<double>(i));
  }
  return std::hypot(re, im) / static_cast<double>(y.size() - half);
}

TEST(SectionArithmetic, EqualsThePreviousFormOverTheBankAtEveryRate) {
  ProgramBank bank;
  fillFactoryProgramBank(bank.data());
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> d(-0.5, 0.5);
  std::vector<double> noise(6000);
  for (double& x : noise) x = d(rng);

  for (double rate : {44100.0, 48000.0, 96000.0, 192000.0}) {
    for (int p = 0; p < ProgramBank::kProgramCount; ++p) {
      test::Rig rig(rate);
      Equaliser& eq = rig.eq;
      for (int index = 0; index < kParameterCount; ++index)
        if (index != kResetAll) eq.setParameter(index, bank[p].values[programSlotOf(index)]);
      eq.suspend();
      eq.resume();
      Cascades chains(eq);

      // Gliding from a new section's identity toward the program, then toward changed settings.
      double sumSquares = 0, worst = 0;
      for (size_t i = 0; i < noise.size(); ++i) {
        if (i == noise.size() / 2) {
          eq.setParameter(kMiddleFreq, 0.3f);
          eq.setParameter(kLowShelfGain, 0.8f);
          eq.setParameter(kHighCutFreq, 0.6f);
          chains.retarget(eq);
        }
        double now, before;
        chains.step(noise[i], now, before);
        sumSquares += before * before;
        worst = std::max(worst, std::abs(now - before));
      }
      const double rms = std::sqrt(sumSquares / static_cast<double>(noise.size()));
      ASSERT_LE(worst, 1e-9 * rms) << "rate " << rate << " program " << p;

      // Silence: all that moves is what the offsets add, which must be the same too.
      chains.settle();
      double offsetLevel = 0, offsetWorst = 0;
      for (int i = 0; i < 2000; ++i) {
        double now, before;
        chains.step(0.0, now, before);
        offsetLevel = std::max(offsetLevel, std::abs(before));
        offsetWorst = std::max(offsetWorst, std::abs(now - before));
      }
      ASSERT_GT(offsetLevel, 0.0) << "rate " << rate << " program " << p;
      ASSERT_LE(offsetWorst, 1e-6 * offsetLevel) << "rate " << rate << " program " << p;

      chains.settle();
      for (double hz : {40.0, 1000.0, 12000.0}) {
        const double w = 6.283185307179586 * hz / eq.internalRate();
        std::vector<double> now(4096), before(4096);
        for (size_t i = 0; i < now.size(); ++i) chains.step(std::sin(w * static_cast<double>(i)), now[i], before[i]);
        const double db = 20.0 * std::log10(amplitudeAt(now, w) / amplitudeAt(before, w));
        ASSERT_LE(std::abs(db), 1e-6) << "rate " << rate << " program " << p << " at " << hz << " Hz";
      }
    }
  }
}

}  // namespace
