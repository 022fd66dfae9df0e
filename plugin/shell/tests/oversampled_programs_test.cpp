// The oversampler's fused arithmetic, in two sums, against the separate product and one sum it replaced, carried through
// every program of the bank with FAT on: the bands, the output gain and the output stage, per sample as
// they are defined (the engine's block kernels equal that form, see the chain reference test). Only the
// oversampler differs between the two runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/band_set.h"
#include "engine/filter_section.h"
#include "engine/output_stage.h"
#include "engine/oversampler.h"
#include "engine/parameters.h"
#include "engine_fixture.h"
#include "program_runs.h"
#include "response_points.h"
#include "ring_oversampler.h"

namespace {

using namespace lindrel;

using SeparateOversampler = test::RingOversampler<test::SeparateMultiplyAdd, test::TapSums::One>;

// One channel pair of the chain as the program switches it, then the gain and the stage.
struct ProgramModel {
  std::vector<int> order;  // section indices of the left channel, in chain order
  std::vector<FilterSection> left, right;
  bool leftOn, rightOn;
  double gain;
  int mode;
  StageCoefficients k;
  OutputStage stage;
  double e = 1e-18;

  explicit ProgramModel(const Equaliser& eq) : order(test::chainOrder(eq)) {
    for (int s : order) {
      left.push_back(eq.section(s));
      right.push_back(eq.section(s + 1));
    }
    leftOn = test::switchedOn(eq, kLeft);
    rightOn = test::switchedOn(eq, kRight);
    mode = static_cast<int>(eq.getParameterValue(kLimSat));
    follow(eq);
    stage.alignForResume(lookaheadFor(eq.hostRate()));
  }

  // The designs and the gain as they stand now; each section glides on from where it is.
  void follow(const Equaliser& eq) {
    for (size_t j = 0; j < order.size(); ++j)
      for (int c = 0; c < 2; ++c) {
        const FilterSection& design = eq.section(order[j] + c);
        FilterSection& s = c == 0 ? left[j] : right[j];
        s.setRate(design.rate());
        s.setFrequency(design.frequency());
        s.setQ(design.q());
        s.setGain(design.gain());
      }
    gain = eq.getParameterValue(kOutput);
    k = stageCoefficients(eq.internalRate(), eq.hostRate());
  }

  void atRest() {
    for (auto* side : {&left, &right})
      for (FilterSection& s : *side) s.state().smoothed = s.target();
  }

  // Both sub-samples through the chain; the result of the last, gained (and through the stage).
  void frame(const double uA[2], const double uB[2], double out[2], bool throughStage) {
    double y[2] = {};
    for (const double* u : {uA, uB})
      for (int c = 0; c < 2; ++c) {
        y[c] = u[c];
        if (c == 0 ? leftOn : rightOn)
          for (FilterSection& s : c == 0 ? left : right) y[c] = s.processSample(y[c]);
      }
    double pair[2] = {gain * y[0], gain * y[1]};
    if (throughStage) e = stage.run(mode, k, pair, 1, e, 2);
    out[0] = pair[0];
    out[1] = pair[1];
  }
};

// The sub-samples of both oversamplers for a whole signal of interleaved frames: (uA, uB) per frame.
struct SubSamples {
  std::vector<double> fused, separate;
  explicit SubSamples(const std::vector<double>& frames) {
    const int count = static_cast<int>(frames.size() / 2);
    fused.resize(4 * frames.size() / 2);
    separate.resize(fused.size());
    Oversampler o;
    for (int at = 0; at < count; at += Oversampler::kMaxFrames)
      o.run(&frames[2 * static_cast<size_t>(at)], std::min(Oversampler::kMaxFrames, count - at),
            &fused[4 * static_cast<size_t>(at)]);
    SeparateOversampler ring{o.kernel()};
    for (size_t i = 0; i < frames.size() / 2; ++i) ring.step(&frames[2 * i], &separate[4 * i], &separate[4 * i + 2]);
  }
};

std::vector<double> interleaved(const test::Stereo& s) {
  std::vector<double> frames(2 * s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    frames[2 * i] = s.left[i];
    frames[2 * i + 1] = s.right[i];
  }
  return frames;
}

// Each oversampler's sub-samples into its own copy of the program.
struct SideBySide {
  const SubSamples& subs;
  ProgramModel a, b;
  SideBySide(const Equaliser& eq, const SubSamples& s) : subs(s), a(eq), b(eq) {}

  void frame(size_t i, double outFused[2], double outSeparate[2], bool throughStage) {
    a.frame(&subs.fused[4 * i], &subs.fused[4 * i + 2], outFused, throughStage);
    b.frame(&subs.separate[4 * i], &subs.separate[4 * i + 2], outSeparate, throughStage);
  }
};

void applyProgram(test::Rig& rig, const EqProgram& record) {
  for (int index = 0; index < kParameterCount; ++index)
    if (index != kResetAll) rig.set(index, record.values[programSlotOf(index)]);
  rig.set(kFat, 1.0);
  rig.restart();
}

using EveryProgramWithFat = test::EveryProgramAtRate;

// Noise through each program from its start (every band gliding in), with automation of a gain, a
// frequency and the output partway: the outputs within 1e-9 of the signal's RMS level.
TEST_P(EveryProgramWithFat, OutputsAgreeWithTheSeparateArithmetic) {
  const double rate = GetParam();
  const test::Stereo in = test::noise(8000, 0.5, 9);
  const SubSamples subs(interleaved(in));
  for (int p = 0; p < ProgramBank::kProgramCount; ++p) {
    test::Rig rig(rate);
    applyProgram(rig, bank[p]);
    SideBySide run(rig.eq, subs);
    double worst = 0.0, energy = 0.0;
    for (size_t i = 0; i < in.size(); ++i) {
      if (i >= 2500 && i < 5000 && i % 256 == 0) {
        const double t = static_cast<double>(i - 2500) / 2500.0;
        rig.set(kMiddleFreq, 0.3 + 0.4 * t);
        rig.set(kLowShelfGain, 0.8 - 0.5 * t);
        rig.set(kOutput, 0.5 + 0.2 * t);
        run.a.follow(rig.eq);
        run.b.follow(rig.eq);
      }
      double y[2], z[2];
      run.frame(i, y, z, true);
      for (int c = 0; c < 2; ++c) {
        worst = std::max(worst, std::fabs(y[c] - z[c]));
        energy += y[c] * y[c];
      }
    }
    const double rms = std::sqrt(energy / (2.0 * static_cast<double>(in.size())));
    ASSERT_GT(rms, 0.0) << "program " << p;
    EXPECT_LE(worst, 1e-9 * rms) << "program " << p << " at " << rate << " Hz: " << worst / rms;
  }
}

// The magnitude response of each program at rest (impulse in, the bands and the gain) at points of the
// response grid below the host's Nyquist frequency: equal to 1e-6 dB.
TEST_P(EveryProgramWithFat, ResponsesAgreeWithTheSeparateArithmetic) {
  const double rate = GetParam();
  constexpr int kLength = 4096;
  test::Stereo impulse(kLength);
  impulse.left[0] = impulse.right[0] = 1.0f;
  const SubSamples subs(interleaved(impulse));
  for (int p = 0; p < ProgramBank::kProgramCount; ++p) {
    test::Rig rig(rate);
    applyProgram(rig, bank[p]);
    SideBySide run(rig.eq, subs);
    run.a.atRest();
    run.b.atRest();
    std::vector<double> ya(kLength), yb(kLength);
    for (int i = 0; i < kLength; ++i) {
      double y[2], z[2];
      run.frame(static_cast<size_t>(i), y, z, false);
      ya[static_cast<size_t>(i)] = y[0];
      yb[static_cast<size_t>(i)] = z[0];
    }
    test::forEachResponsePoint(rate, [&](double f) {
      EXPECT_NEAR(test::magnitudeDb(ya, f, rate), test::magnitudeDb(yb, f, rate), 1e-6)
          << "program " << p << " at " << rate << " Hz, " << f << " Hz";
    });
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, EveryProgramWithFat, ::testing::Values(44100.0, 48000.0, 96000.0), test::rateName);

}  // namespace
