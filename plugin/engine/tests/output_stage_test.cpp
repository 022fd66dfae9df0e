/*
 * Tests the last stage of the engine, which limits or saturates interleaved stereo pairs in place
 * according to a mode. Static modes map each sample through a fixed curve, dynamic ones follow an
 * envelope per channel, and VintLim looks ahead through a delay line. Envelopes and delay line
 * persist between calls of run, so tests take a fresh stage where they need a known start. The
 * last test compares the modes without lookahead with a plain restatement of their rules.
 */
#include "engine/output_stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/parameters.h"

namespace lindrel {
namespace {

// Puts the stage in a known state: history cleared first, then the delay line aligned to the
// lookahead of 61 samples for 44100 Hz.
struct StageRig {
  OutputStage stage;
  StageCoefficients k = stageCoefficients(44100, 44100);
  StageRig() {
    stage.clear();
    stage.alignForResume(lookaheadFor(44100));
  }
  // Runs mono samples through both channels; returns the left outputs.
  std::vector<double> run(int mode, const std::vector<double>& in) {
    std::vector<double> pairs(2 * in.size());
    for (size_t i = 0; i < in.size(); ++i) pairs[2 * i] = pairs[2 * i + 1] = in[i];
    stage.run(mode, k, pairs.data(), static_cast<int>(in.size()), 1e-18, 1);
    std::vector<double> out(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = pairs[2 * i];
    return out;
  }
};

TEST(OutputStage, LookaheadLengths) {
  // All three lengths equal 1.4 ms in samples with the fraction dropped: 61.74, 67.2 and 134.4.
  EXPECT_EQ(lookaheadFor(44100), 61);
  EXPECT_EQ(lookaheadFor(48000), 67);
  EXPECT_EQ(lookaheadFor(96000), 134);
}

TEST(OutputStage, StaticCurves) {
  const struct { int mode; double y; double out; } cases[] = {
      {kSatHard, 1.0, 0.85},      {kSatHard, 2.0, 0.993807}, {kSatHard, -2.0, -0.993807},
      {kSatSoft, 1.0, 0.9988493699365052 * 0.75}, {kSatSoft, 3.0, 0.9988493699365052},
      {kSatSoft, -3.0, -0.9988493699365052},     {kSatSoft, -1.0, -0.9988493699365052 * 0.75},
  };
  for (const auto& c : cases) {
    // Worked values: SatHard gives 1 - 0.15 = 0.85 at 1.0 and its ceiling at 2.0; SatSoft gives 1
    // - 0.25 = 0.75 at 1.0 and 1 at 3.0, both times its output factor.
    StageRig rig;
    EXPECT_NEAR(rig.run(c.mode, {c.y})[0], c.out, 1e-15) << "mode " << c.mode << " y " << c.y;
  }
  StageRig thru;
  const std::vector<double> in = {0.3, -1.7, 12345.678, 1e-30};
  EXPECT_EQ(thru.run(kThru, in), in);
}

TEST(OutputStage, VintLimDelaysAndLimitsASinglePeak) {
  for (double peak : {1.0, -1.0}) {
    StageRig rig;
    std::vector<double> in(200, 0.0);
    in[0] = peak;
    const std::vector<double> out = rig.run(kVintLim, in);
    for (int i = 0; i < 200; ++i)
      if (i != 62) {
        EXPECT_EQ(out[i], 0.0) << i;
      }
    // The peak leaves after the lookahead of 61 plus one sample. The limiter is not symmetric: a
    // positive peak comes out at about 0.9816, a negative one at -0.999.
    EXPECT_NEAR(out[62], peak > 0 ? 0.9816 : -0.999, peak > 0 ? 1e-4 : 1e-12);
  }
}

TEST(OutputStage, VintLimHoldsALoudSignalUnderFullScale) {
  StageRig rig;
  std::vector<double> in(4000);
  for (size_t i = 0; i < in.size(); ++i) in[i] = 4.0 * std::sin(0.05 * static_cast<double>(i));
  const std::vector<double> out = rig.run(kVintLim, in);
  double peak = 0;
  for (double x : out) peak = std::max(peak, std::fabs(x));
  EXPECT_LE(peak, 0.999);
  EXPECT_GT(peak, 0.9);
}

TEST(OutputStage, DynamicModesStartFromZeroEnvelope) {
  for (int mode : {kLimSoft, kLimHard, kDynSoft, kDynHard}) {
    StageRig rig;
    const double out = rig.run(mode, {0.5})[0];
    const double a = 0.501;
    // From an envelope of 0 any sample counts as attack, so the new envelope is a times the curve
    // at a. For a = 0.501 the cubic gives 0.4821 and an envelope of about 0.2416, the quadratic
    // 0.4382 and about 0.2196.
    const double expectedEnv = a * (mode == kDynSoft ? quadraticCurve(a) : cubicCurve(a));
    EXPECT_DOUBLE_EQ(rig.stage.envelopeL(), expectedEnv) << mode;
    EXPECT_TRUE(std::isfinite(out));
    EXPECT_GT(out, 0.0);
  }
}

// A very hot signal drives the release of the limiters past 1; the envelope must not overshoot below
// the signal (where F(e)/e explodes).
TEST(OutputStage, LimitersStayBoundedAfterAnExtremeBurst) {
  for (int mode : {kLimSoft, kLimHard}) {
    StageRig rig;
    std::vector<double> in(3000, 0.5);
    for (int i = 0; i < 200; ++i) in[i] = i % 2 ? 5000.0 : -5000.0;
    const std::vector<double> out = rig.run(mode, in);
    // Checking starts right after the burst, while the envelope is still falling from thousands
    // towards 0.5.
    for (size_t i = 200; i < out.size(); ++i) {
      ASSERT_TRUE(std::isfinite(out[i])) << mode << " at " << i;
      ASSERT_LE(std::fabs(out[i]), 1.0) << mode << " at " << i;
    }
    EXPECT_GT(rig.stage.envelopeL(), 0.0);
  }
}

TEST(OutputStage, ResetForModeSilencesTheLookahead) {
  StageRig rig;
  std::vector<double> loud(500, 0.7);
  rig.run(kVintLim, loud);
  rig.stage.resetForMode(61);
  const std::vector<double> out = rig.run(kVintLim, loud);
  // The reset must empty the delay line, so the loud signal from the first run may not reappear in
  // the 62 samples before the new input arrives.
  for (int i = 0; i < 62; ++i) EXPECT_EQ(out[i], 0.0) << i;
  EXPECT_NE(out[62], 0.0);
}

TEST(OutputStage, CoefficientsStayFiniteForAnyStoredRate) {
  for (double s : {0.0, -5.0, 1e300, std::nan("")}) {
    const StageCoefficients k = stageCoefficients(44100, s);
    EXPECT_TRUE(std::isfinite(k.releaseS)) << s;
    EXPECT_EQ(k.releaseS, stageCoefficients(44100, 44100).releaseS);
  }
}

}  // namespace
}  // namespace lindrel

namespace lindrel {
namespace {

// The dynamic and static modes as their rules read, one channel and one sample at a time.
double referenceF(double x) { return x >= 1.490526 ? 0.993807 : x - 0.15 * x * x * x; }
// At x = 2 the parabola reaches 2 - 1 = 1 with a slope of 0, so it meets the constant without a
// step or a kink.
double referenceG(double x) { return x >= 2.0 ? 1.0 : x - 0.25 * x * x; }

// Updates e in place, so the caller must keep one envelope per channel across samples and blocks.
// The static modes return before touching it.
double referenceSample(int mode, double y, double& e, double rS) {
  switch (mode) {
    case kSatSoft: {
      const double s = y >= 2.0 ? 1.0 : y <= -2.0 ? -1.0 : y - 0.25 * y * std::fabs(y);
      return 0.9988493699365052 * s;
    }
    case kSatHard: return y >= 1.490526 ? 0.993807 : y <= -1.490526 ? -0.993807 : y - 0.15 * y * y * y;
    default: break;
  }
  // The added 0.001 keeps the envelope above zero even for silence, so the division by e below is
  // always defined.
  const double a = std::fabs(y) + 0.001;
  double c;
  if (a > e) c = mode == kDynSoft ? referenceG(a) : referenceF(a);
  else if (mode == kLimSoft) c = std::min(1.0, (0.05 * e + 0.2) * rS);
  else if (mode == kLimHard) c = std::min(1.0, (e + 0.5) * rS);
  else if (mode == kDynSoft) c = referenceG(e);
  else c = referenceF(e);
  // Moves e the fraction c of the way to a. The cap of 1 on the limiters' release matters here,
  // since a larger c would carry e past a.
  e = e + (a - e) * c;
  return mode == kDynSoft ? y * referenceG(e) / e * 0.9988493699365052 : y * referenceF(e) / e;
}

TEST(OutputStage, ModesMatchTheirRulesSampleBySample) {
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  for (int mode : {kLimSoft, kLimHard, kDynSoft, kDynHard, kSatSoft, kSatHard}) {
    OutputStage stage;
    stage.clear();
    // The two rates differ on purpose: the release must follow the second one, 48000.
    const StageCoefficients k = stageCoefficients(44100, 48000);
    double eL = 0.0, eR = 0.0;
    for (int block = 0; block < 40; ++block) {
      const double level = block % 7 == 3 ? 400.0 : block % 3 == 0 ? 3.0 : 0.6;  // quiet, hot, extreme
      std::vector<double> pairs(2 * 97);
      for (double& x : pairs) x = level * d(rng);
      std::vector<double> expected(pairs.size());
      for (size_t i = 0; i < pairs.size(); i += 2) {
        expected[i] = referenceSample(mode, pairs[i], eL, k.releaseS);
        expected[i + 1] = referenceSample(mode, pairs[i + 1], eR, k.releaseS);
      }
      stage.run(mode, k, pairs.data(), 97, 1e-18, 1);
      // Equality is exact, so even a reordered multiplication or division in the stage can fail
      // here through its rounding.
      for (size_t i = 0; i < pairs.size(); ++i) ASSERT_EQ(pairs[i], expected[i]) << "mode " << mode << " at " << i;
    }
  }
}

}  // namespace
}  // namespace lindrel
