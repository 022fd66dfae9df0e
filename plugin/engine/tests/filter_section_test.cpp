/*
 * Checks single filter sections in two ways: by the response that magnitudeAt predicts and by the
 * samples that processSample returns. A section holds a target design and smoothed coefficients
 * that glide towards it while samples pass, so a test that measures sound must first let the glide
 * finish. The remaining tests pin the start of the glide, its speed at different rates and what a
 * clear leaves alone.
 */
#include "engine/filter_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace lindrel {
namespace {

constexpr double kPi = 3.141592653589793;

// Returns a section whose glide is over and whose signal memory is empty. Silence is enough to
// move the coefficients, and clearState then drops the history but keeps them. The call to setRate
// matters: at 96000 Hz the constructor leaves a step of 0.0001 and setRate raises it to 0.00035,
// so the glide ends well within 60000 samples.
FilterSection settled(double rate, FilterType type, double f, double q, double gain) {
  FilterSection s(rate, type, f, q, gain);
  s.setRate(rate);
  for (int i = 0; i < 60000; ++i) s.processSample(0.0);
  s.clearState();
  return s;
}

struct DesignCase {
  const char* name;
  double rate;
  FilterType type;
  double freq, q, gain;
};

const DesignCase kDesigns[] = {
    {"high-pass 200 Hz", 44100, FilterType::HighPass, 200, 0.7, 0},
    {"low-pass 5 kHz", 44100, FilterType::LowPass, 5000, 1.2, 0},
    {"peak 1 kHz +9 dB", 44100, FilterType::Peak, 1000, 2, 9},
    {"peak 18 kHz -12 dB", 44100, FilterType::Peak, 18000, 1.5, -12},
    {"low shelf 300 Hz -6 dB", 48000, FilterType::LowShelf, 300, 0.7, -6},
    {"high shelf 6 kHz +12 dB", 96000, FilterType::HighShelf, 6000, 0.5, 12},
    {"low-pass 40 kHz at 88200", 88200, FilterType::LowPass, 40000, 0.7071, 0},
};

// The measured response (DFT of the settled section's impulse response) is what magnitudeAt predicts.
TEST(FilterSection, MagnitudeMatchesMeasuredImpulseResponse) {
  for (const DesignCase& d : kDesigns) {
    FilterSection s = settled(d.rate, d.type, d.freq, d.q, d.gain);
    std::vector<double> h(32768);
    for (size_t n = 0; n < h.size(); ++n) h[n] = s.processSample(n == 0 ? 1.0 : 0.0);
    for (double hz : {50.0, 300.0, 1000.0, 4000.0, 12000.0, 19000.0}) {
      const double w = 2 * kPi * hz / d.rate;
      std::complex<double> sum = 0;
      // A direct sum at one frequency, so hz need not fall on a bin of a 32768-point transform.
      // The response must have died away within that length, or the cut tail would show as an
      // error.
      for (size_t n = 0; n < h.size(); ++n) sum += h[n] * std::polar(1.0, -w * static_cast<double>(n));
      const double predicted = s.magnitudeAt(w);
      EXPECT_NEAR(std::abs(sum), predicted, 1e-6 * std::max(1.0, predicted)) << d.name << " at " << hz;
    }
  }
}

TEST(FilterSection, DesignsReachTheirDefiningGains) {
  // Turns hertz into radians per sample. The sections below have processed nothing and are still
  // transparent, so these gains hold only because magnitudeAt works from the target, not from the
  // smoothed coefficients.
  auto at = [](const FilterSection& s, double hz) { return s.magnitudeAt(2 * kPi * hz / s.rate()); };
  const FilterSection peak(44100, FilterType::Peak, 1000, 2, 9);
  EXPECT_NEAR(at(peak, 1000), std::pow(10.0, 9 / 20.0), 1e-9);
  const FilterSection lowShelf(44100, FilterType::LowShelf, 300, 0.7, -6);
  EXPECT_NEAR(lowShelf.magnitudeAt(0), std::pow(10.0, -6 / 20.0), 1e-9);
  const FilterSection highShelf(44100, FilterType::HighShelf, 3000, 0.7, 8);
  EXPECT_NEAR(highShelf.magnitudeAt(kPi), std::pow(10.0, 8 / 20.0), 1e-9);
  const FilterSection highPass(44100, FilterType::HighPass, 100, 0.7071, 0);
  EXPECT_NEAR(highPass.magnitudeAt(0), 0.0, 1e-12);
  EXPECT_NEAR(at(highPass, 10000), 1.0, 1e-3);
  const FilterSection lowPass(44100, FilterType::LowPass, 1000, 0.7071, 0);
  EXPECT_NEAR(lowPass.magnitudeAt(0), 1.0, 1e-12);
  // 0 dB is flat for every gain type.
  for (FilterType t : {FilterType::Peak, FilterType::LowShelf, FilterType::HighShelf}) {
    const FilterSection flat(44100, t, 800, 1.3, 0);
    for (double w : {0.01, 0.3, 1.0, 2.5}) EXPECT_NEAR(flat.magnitudeAt(w), 1.0, 1e-12);
  }
}

TEST(FilterSection, NewSectionStartsTransparentAndGlidesToItsDesign) {
  FilterSection s(44100, FilterType::Peak, 1000, 1, 12);
  EXPECT_EQ(s.state().smoothed.b0, 1.0);
  EXPECT_EQ(s.state().smoothed.a1, 0.0);
  for (int i = 0; i < 8; ++i) {
    const double x = std::sin(0.1 * i);
    // After a few samples the glide has barely begun, so the output must still be close to the
    // input despite the 12 dB target.
    EXPECT_NEAR(s.processSample(x), x, 0.02);
  }
  for (int i = 0; i < 20000; ++i) s.processSample(0.0);
  const Coefficients& t = s.target();
  const Coefficients& m = s.state().smoothed;
  EXPECT_NEAR(m.b0, t.b0, 1e-8);
  EXPECT_NEAR(m.b1, t.b1, 1e-8);
  EXPECT_NEAR(m.a1, t.a1, 1e-8);
  EXPECT_NEAR(m.a2, t.a2, 1e-8);
}

TEST(FilterSection, RateStepsAndFrequencyClamp) {
  FilterSection s(44100, FilterType::LowPass, 30000, 0.7, 0);
  EXPECT_NEAR(s.frequency(), 0.499 * 44100, 1e-9);  // designed at 22005.9 Hz
  EXPECT_EQ(s.step(), 0.001);
  s.setRate(96000);
  EXPECT_EQ(s.step(), 0.00035);
  // The limit follows the rate: 0.499 * 96000 is 47904, so 30000 Hz now fits where 44100 Hz had
  // clamped it.
  s.setFrequency(30000);
  EXPECT_EQ(s.frequency(), 30000);
  s.setRate(250000);  // out of range: 44100 decides the step and the clamp
  EXPECT_EQ(s.step(), 0.001);
  EXPECT_NEAR(s.frequency(), 0.499 * 44100, 1e-9);
  EXPECT_EQ(FilterSection(96000, FilterType::Peak, 1000, 1, 0).step(), 0.0001);
  EXPECT_EQ(s.state().offset, 1e-12);
  EXPECT_EQ(FilterSection(44100, FilterType::Peak, 1000, 1, 0).state().offset, 1e-14);
}

TEST(FilterSection, ClearStateKeepsCoefficients) {
  FilterSection s(44100, FilterType::HighPass, 500, 0.7, 0);
  for (int i = 0; i < 100; ++i) s.processSample(0.5);
  // 100 samples are far too few to finish the glide, so these values lie partway. A clear must let
  // the glide go on from here without a jump.
  const Coefficients before = s.state().smoothed;
  s.clearState();
  EXPECT_EQ(s.state().x1, 0.0);
  EXPECT_EQ(s.state().y1, 0.0);
  EXPECT_EQ(s.state().xin, 0.0);
  EXPECT_EQ(s.state().smoothed.b0, before.b0);
  EXPECT_EQ(s.state().smoothed.a2, before.a2);
}

}  // namespace
}  // namespace lindrel
