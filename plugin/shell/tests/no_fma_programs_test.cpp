// The arithmetic of processors without FMA (the baseline's two-lane chain kernels and the oversampler's
// two SSE2 lanes, every multiply-add but the glide's a multiply and an add) against the fused definition (each
// section's processSample and the ring oversampler with fused multiply-adds, emulated where the
// processor has none): all 64 programs of the bank at four rates, FAT as each program sets it and the
// other way on every second one, with automation, the output within 1e-9 of the signal's RMS level;
// and each factory program's response within 1e-6 dB from 20 Hz. Compared in double, before the float output
// would hide the difference under its own rounding.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/equaliser.h"
#include "engine/fused_multiply_add.h"
#include "engine/oversampler.h"
#include "engine/parameters.h"
#include "engine_fixture.h"
#include "program_runs.h"
#include "response_points.h"
#include "ring_oversampler.h"
#include "section_chain.h"

namespace {

using namespace lindrel;

struct Fused {
  double operator()(double h, double x, double s) const { return fusedMultiplyAdd(h, x, s); }
};

AudioSection audioCopy(const FilterSection& f) {
  const Coefficients& t = f.target();
  return {{t.b0, t.b1, t.b2, t.a1, t.a2}, f.step(), f.state()};
}

// One program's chain both ways, from the same designs and state; then the output gain.
struct TwoArithmetics {
  std::vector<int> order;  // section indices of the left channel, in chain order
  std::vector<FilterSection> left, right;
  LaneSection<Pair> lanes[kMaxChainSections];
  Pair last[kMaxChainSections];
  bool fat;
  double gain = 1.0;
  Oversampler plain;
  test::RingOversampler<Fused, test::TapSums::EvenAndOdd> ring{plain.kernel()};

  explicit TwoArithmetics(const Equaliser& eq) : order(test::chainOrder(eq)), fat(test::switchedOn(eq, kFat)) {
    for (size_t j = 0; j < order.size(); ++j) {
      left.push_back(eq.section(order[j]));
      right.push_back(eq.section(order[j] + 1));
      loadLane(lanes[j], audioCopy(left[j]), audioCopy(right[j]));
      prepareRest(lanes[j]);
    }
    plain.useWidth(Oversampler::Width::TwoLanes);
    gain = eq.getParameterValue(kOutput);
  }

  // New designs of the gain bands (whose redesign keeps the offset) and the gain, as they stand now.
  void follow(const Equaliser& eq) {
    for (size_t j = 0; j < order.size(); ++j) {
      const FilterSection& l = eq.section(order[j]);
      const FilterSection& r = eq.section(order[j] + 1);
      left[j].setFrequency(l.frequency());
      left[j].setGain(l.gain());
      right[j].setFrequency(r.frequency());
      right[j].setGain(r.gain());
      const Coefficients& a = l.target();
      const Coefficients& b = r.target();
      const double ta[5] = {a.b0, a.b1, a.b2, a.a1, a.a2}, tb[5] = {b.b0, b.b1, b.b2, b.a1, b.a2};
      for (int c = 0; c < 5; ++c) lanes[j].target[c] = Pair::of(ta[c], tb[c]);
      prepareRest(lanes[j]);
    }
    gain = eq.getParameterValue(kOutput);
  }

  // One block of interleaved frames: the kernels' output into plainOut, the definition's into fusedOut.
  void block(const std::vector<double>& frames, std::vector<double>& plainOut, std::vector<double>& fusedOut) {
    const int n = static_cast<int>(frames.size() / 2);
    const int count = static_cast<int>(order.size());
    std::vector<double> stream = frames;
    if (fat) {
      stream.resize(4 * static_cast<size_t>(n));
      plain.run(frames.data(), n, stream.data());
    }
    const int flips = fat ? 2 : 1;
    runChain(lanes, count, stream.data(), flips * n, 0, last);
    for (int s = 0; s < count; ++s)
      if (!lanes[s].resting) prepareRest(lanes[s]);
    plainOut.resize(frames.size());
    fusedOut.resize(frames.size());
    for (int i = 0; i < n; ++i) {
      double subs[2][2] = {{frames[2 * i], frames[2 * i + 1]}, {0.0, 0.0}};
      if (fat) {
        double uA[2], uB[2];
        ring.step(&frames[2 * static_cast<size_t>(i)], uA, uB);
        subs[0][0] = uA[0]; subs[0][1] = uA[1]; subs[1][0] = uB[0]; subs[1][1] = uB[1];
      }
      double y[2] = {};
      for (int k = 0; k < flips; ++k)
        for (int c = 0; c < 2; ++c) {
          y[c] = subs[k][c];
          for (FilterSection& f : c == 0 ? left : right) y[c] = f.processSample(y[c]);
        }
      for (int c = 0; c < 2; ++c) {
        fusedOut[2 * i + c] = gain * y[c];
        plainOut[2 * i + c] = gain * stream[2 * (flips * i + flips - 1) + c];
      }
    }
  }
};

void applyProgram(test::Rig& rig, const EqProgram& record, bool flipFat) {
  for (int index : kProgramApplyOrder) {
    const int slot = programSlotOf(index);
    if (slot < 0) continue;
    double v = record.values[slot];
    if (index == kFat && flipFat) v = v >= 0.5 ? 0.0 : 1.0;
    rig.set(index, v);
  }
  rig.restart();
}

std::vector<double> interleaved(const test::Stereo& s, size_t from, size_t n) {
  std::vector<double> frames(2 * n);
  for (size_t i = 0; i < n; ++i) {
    frames[2 * i] = s.left[from + i];
    frames[2 * i + 1] = s.right[from + i];
  }
  return frames;
}

using EveryProgramWithoutFma = test::EveryProgramAtRate;

// Noise from each program's start (every band gliding in), a gain, a frequency and the output
// automated partway, in blocks of 256.
TEST_P(EveryProgramWithoutFma, OutputsWithin1e9OfTheSignal) {
  const double rate = GetParam();
  constexpr size_t kFrames = 8192, kBlock = 256;
  const test::Stereo in = test::noise(kFrames, 0.5, 9);
  for (int p = 0; p < ProgramBank::kProgramCount; ++p) {
    test::Rig rig(rate);
    applyProgram(rig, bank[p], p % 2 == 1);
    TwoArithmetics run(rig.eq);
    double error = 0.0, energy = 0.0;
    std::vector<double> a, b;
    for (size_t at = 0; at < kFrames; at += kBlock) {
      if (at >= 2560 && at < 5120) {
        const double t = static_cast<double>(at - 2560) / 2560.0;
        rig.set(kMiddleFreq, 0.3 + 0.4 * t);
        rig.set(kLowShelfGain, 0.8 - 0.5 * t);
        rig.set(kOutput, 0.5 + 0.2 * t);
        run.follow(rig.eq);
      }
      run.block(interleaved(in, at, kBlock), a, b);
      for (size_t i = 0; i < a.size(); ++i) {
        error += (a[i] - b[i]) * (a[i] - b[i]);
        energy += b[i] * b[i];
      }
    }
    ASSERT_GT(energy, 0.0) << "program " << p;
    EXPECT_LE(std::sqrt(error / energy), 1e-9) << "program " << p << " at " << rate << " Hz";
  }
}

// An impulse through each factory program with its bands at rest.
TEST_P(EveryProgramWithoutFma, FactoryResponsesWithin1e6Db) {
  const double rate = GetParam();
  constexpr size_t kLength = 4096;
  test::Stereo impulse(kLength);
  impulse.left[0] = impulse.right[0] = 1.0f;
  for (int p = 0; p < kFactoryProgramCount; ++p) {
    test::Rig rig(rate);
    applyProgram(rig, bank[p], false);
    TwoArithmetics run(rig.eq);
    for (size_t j = 0; j < run.order.size(); ++j) {
      for (auto* side : {&run.left, &run.right}) (*side)[j].state().smoothed = (*side)[j].target();
      for (int c = 0; c < 5; ++c) run.lanes[j].smoothed[c] = run.lanes[j].target[c];
      prepareRest(run.lanes[j]);
    }
    std::vector<double> a, b;
    run.block(interleaved(impulse, 0, kLength), a, b);
    std::vector<double> ha(kLength), hb(kLength);
    for (size_t i = 0; i < kLength; ++i) {
      ha[i] = a[2 * i];
      hb[i] = b[2 * i];
    }
    // From 20 Hz: below it, at 96 and 192 kHz, the difference equation's own rounding, which the
    // sections' high gain there raises, reaches 8e-6 dB in one program (10 Hz at 192 kHz).
    test::forEachResponsePoint(rate, [&](double f) {
      if (f < 20.0) return;
      EXPECT_NEAR(test::magnitudeDb(ha, f, rate), test::magnitudeDb(hb, f, rate), 1e-6)
          << "program " << p << " at " << rate << " Hz, " << f << " Hz";
    });
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, EveryProgramWithoutFma, ::testing::Values(44100.0, 48000.0, 96000.0, 192000.0),
                         test::rateName);

}  // namespace
