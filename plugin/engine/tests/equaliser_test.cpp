#include "engine/equaliser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "engine_fixture.h"

namespace lindrel {

// For the names of parameterised tests and their failure messages.
const char* nameOf(Equaliser::Vectors v) {
  using V = Equaliser::Vectors;
  return v == V::Avx2 ? "Avx2" : v == V::Widest ? "Widest" : v == V::Generic ? "Generic" : "Sse2";
}
void PrintTo(Equaliser::Vectors v, std::ostream* os) { *os << nameOf(v); }

namespace {

using test::Rig;
using test::Stereo;
using Vectors = Equaliser::Vectors;

// Stricter than comparing floats: 0.0 and -0.0 differ here, while a NaN equals the same NaN. The
// sizes are compared first, so memcmp cannot read past the shorter vector.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Every band on with both cuts at 24 dB/oct and audible settings.
void allBandsOn(Rig& rig) {
  for (int b = 0; b < kBandCount; ++b) rig.set(bandSwitchIndex(b), 1.0);
  rig.set(kLowCutFreq, 0.3); rig.set(kLowCutType, 1.0);
  rig.set(kLowShelfGain, 0.7); rig.set(kLowMidGain, 0.3); rig.set(kMiddleGain, 0.65);
  rig.set(kMiddleQ, 0.7); rig.set(kHighMidGain, 0.4); rig.set(kHighShelfGain, 0.62);
  rig.set(kHighCutFreq, 0.8); rig.set(kHighCutType, 1.0);
}

// Power is switched off over a limiter mode with lookahead and every band, so any stage that still
// ran would change or delay the samples. Latency must fall to 0 as well.
TEST(Equaliser, PowerOffPassesTheInputUntouched) {
  Rig rig;
  rig.set(kLimSat, 0.125);
  allBandsOn(rig);
  rig.set(kPower, 0.0);
  const Stereo in = test::noise(3000, 2.0);
  const Stereo out = test::run(rig.eq, in);
  EXPECT_TRUE(sameBits(out.left, in.left));
  EXPECT_TRUE(sameBits(out.right, in.right));
  Stereo base = test::noise(3000, 1.0, 99);
  const Stereo sum = test::run(rig.eq, in, 512, true, base);
  // With the accumulate flag set, the engine adds to what the output buffer already holds, here
  // the noise in base, instead of replacing it.
  for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(sum.left[i], base.left[i] + in.left[i]) << i;
  // Meters see the unprocessed peak (capped at 4).
  const int last = (rig.eq.meterWriteIndex.load() + kMeterRingSize - 1) % kMeterRingSize;
  // The write index already points at the next slot, so the last block is one behind it, modulo
  // the ring size. 3000 samples in blocks of 512 make five full blocks and one of 440, which
  // starts at sample 2560.
  EXPECT_EQ(rig.eq.peakHistoryL[last], test::peakOf(in.left, 2560));
  EXPECT_EQ(rig.eq.latencySamples(), 0);
}

TEST(Equaliser, PlainPathIsIdentityAndOversamplingDelays64) {
  Rig rig;
  rig.flat();
  const Stereo in = test::noise(2000, 0.9);
  const Stereo out = test::run(rig.eq, in, 300);
  EXPECT_TRUE(sameBits(out.left, in.left));
  EXPECT_TRUE(sameBits(out.right, in.right));

  rig.set(kFat, 1.0);
  rig.restart();
  EXPECT_EQ(rig.eq.latencySamples(), 64);
  const Stereo late = test::run(rig.eq, in, 300);
  for (size_t i = 0; i < in.size(); ++i) {
    // The 64 samples of delay are the only trace of oversampling when no band is on: the input
    // comes back exactly, after 64 zeros.
    ASSERT_EQ(late.left[i], i < 64 ? 0.0f : in.left[i - 64]) << i;
    ASSERT_EQ(late.right[i], i < 64 ? 0.0f : in.right[i - 64]) << i;
  }
}

TEST(Equaliser, ChannelSwitchesAndUnconnectedSecondInput) {
  Rig rig;
  rig.flat();
  rig.set(kOutput, 0.75);  // +6 dB, a factor of exactly 2
  rig.set(kHighCutSwitch, 1.0);
  rig.set(kHighCutFreq, 0.3);
  rig.set(kLeft, 0.0);
  const Stereo in = test::noise(30000, 0.4);
  const Stereo out = test::run(rig.eq, in);
  // Switching the left channel off bypasses its bands but not the output gain, so left is exactly
  // doubled while right is doubled and low-passed.
  for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out.left[i], 2.0f * in.left[i]) << i;
  double inPower = 0, outPower = 0;
  // The first 20000 samples are skipped to let the filter glide to its design. The factor 4.0 is
  // the output gain of 2 squared, as these are powers.
  for (size_t i = 20000; i < in.size(); ++i) {
    inPower += 4.0 * in.right[i] * in.right[i];
    outPower += out.right[i] * out.right[i];
  }
  EXPECT_LT(outPower, 0.02 * inPower);  // a 110 Hz low-pass keeps about 0.6 % of white noise

  rig.host.reports = true;
  rig.host.connected = false;
  rig.restart();
  EXPECT_FALSE(rig.eq.secondInputConnected());
  rig.set(kLimSat, 0.875);  // SatHard makes nothing of silence
  // The buffer still holds noise on the right, but an unconnected second input must be processed
  // as silence.
  const Stereo silentRight = test::run(rig.eq, in);
  EXPECT_EQ(test::peakOf(silentRight.right), 0.0);
}

TEST(Equaliser, MetersCapFlagAndAdvance) {
  Rig rig;
  rig.host.latency = 1024;
  rig.host.block = 256;
  rig.flat();
  EXPECT_EQ(rig.eq.meterWriteIndex.load(), 3);
  EXPECT_EQ(rig.eq.meterPublishIndex.load(), 0);
  EXPECT_EQ(rig.eq.meterReadIndex.load(), 1);
  // 2 * 44100 / 256 is 344.53, cut to 344 blocks, or about two seconds.
  EXPECT_EQ(rig.eq.peakHoldBlocks(), static_cast<int>(2 * 44100 / 256));

  Stereo in(64);
  in.left[10] = 6.0f;
  in.right[20] = 1.0f;
  test::run(rig.eq, in, 64);
  // The block went into slot 3, where the write index stood before the call. The 6.0 is capped at
  // 4, and the right channel shows that a peak of exactly 1.0 already sets the clip flag.
  EXPECT_EQ(rig.eq.peakHistoryL[3], 4.0);
  EXPECT_EQ(rig.eq.clipHistoryL[3], 1.0);
  EXPECT_EQ(rig.eq.peakHistoryR[3], 1.0);
  EXPECT_EQ(rig.eq.clipHistoryR[3], 1.0);
  EXPECT_EQ(rig.eq.blockPeakL.load(), 4.0);
  EXPECT_EQ(rig.eq.meterWriteIndex.load(), 4);
  EXPECT_EQ(rig.eq.meterPublishIndex.load(), 1);

  const float* ins[2] = {in.left.data(), in.right.data()};
  float* outs[2] = {in.left.data(), in.right.data()};
  // An empty block still uses up a meter slot: it records a peak of 0 and moves the write index
  // from 4 to 5.
  rig.eq.processReplacing(ins, outs, 0);
  EXPECT_EQ(rig.eq.peakHistoryL[4], 0.0);
  EXPECT_EQ(rig.eq.meterWriteIndex.load(), 5);

  // Suspend leaves the rings to the audio thread, which zeroes them before its next block.
  rig.eq.suspend();
  EXPECT_EQ(rig.eq.peakHistoryL[3], 4.0);
  rig.eq.processReplacing(ins, outs, 0);
  EXPECT_EQ(rig.eq.peakHistoryL[3], 0.0);
  EXPECT_EQ(rig.eq.clipHistoryR[3], 0.0);
  EXPECT_EQ(rig.eq.blockPeakL.load(), 0.0);
  EXPECT_EQ(rig.eq.peakHoldBlocks(), 100);

  rig.host.latency = 0;  // no usable latency: the write index starts one ahead
  rig.eq.resume();
  EXPECT_EQ(rig.eq.meterWriteIndex.load(), 1);
}

TEST(Equaliser, LatencyAndResumeOrder) {
  Rig rig;
  rig.set(kLimSat, 0.125);
  rig.set(kFat, 1.0);
  rig.eq.suspend();
  rig.host.reports = true;
  rig.host.recording = true;
  rig.eq.resume();
  // Recording starts after suspend, so the list holds the calls of resume alone. The order
  // matters: rate, latency and block size are read first, and the initial delay is sent only after
  // the reapplied parameters, since it depends on rate and mode.
  const std::vector<std::string> expected = {
      "sampleRate", "outputLatency", "blockSize", "reapply 8", "reapply 12", "reapply 16", "reapply 20",
      "reapply 24", "reapply 28", "reapply 32", "setInitialDelay", "reportsConnectionChanges", "inputConnected 1"};
  EXPECT_EQ(rig.host.calls, expected);
  EXPECT_EQ(rig.eq.lookaheadLength(), 61);
  // 64 samples for oversampling plus 62 for the limiter, whose delay is its lookahead of 61 plus
  // one; 126 samples at 44100 Hz last 2.857 ms.
  EXPECT_EQ(rig.eq.latencySamples(), 126);
  EXPECT_EQ(rig.host.initialDelay, 126);
  EXPECT_NEAR(rig.eq.latencyMs(), 2.857, 5e-4);
  rig.set(kPower, 0.0);
  EXPECT_EQ(rig.eq.latencySamples(), 0);
  EXPECT_EQ(rig.eq.latencyMs(), 0.0);
}

TEST(Equaliser, UnusableStoredRateOnLimSatChangeStaysSafe) {
  for (double rate : {0.0, 1e12, -44100.0}) {
    Rig rig;
    rig.flat();
    rig.host.rate = rate;
    // The host's rate went bad after setup and no restart follows, so the mode change itself has
    // to cope with it. It must fall back to 44100, giving a lookahead of 61 and a delay of 62
    // samples.
    rig.set(kLimSat, 0.125);
    EXPECT_EQ(rig.eq.lookaheadLength(), 61) << rate;
    EXPECT_NEAR(rig.eq.latencyMs(), 62 * 1000.0 / 44100, 1e-9);
    rig.set(kLimSat, 0.25);  // LimSoft's release comes from the stored rate too
    const Stereo out = test::run(rig.eq, test::noise(3000, 0.9));
    for (float x : out.left) ASSERT_TRUE(std::isfinite(x)) << rate;
  }
}

TEST(Equaliser, NonFiniteHostRateCountsAs44100) {
  // A host that sends a rate that is no number must get the 44100 Hz sound, not silence for ever.
  for (double rate : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    Rig reference, odd;
    odd.host.rate = rate;
    for (Rig* rig : {&reference, &odd}) {
      rig->set(kFat, 1.0);
      for (int b = 0; b < kBandCount; ++b) rig->set(bandSwitchIndex(b), 1.0);
      rig->set(kLimSat, 0.25);
      rig->restart();
    }
    EXPECT_EQ(odd.eq.hostRate(), 44100.0) << rate;
    EXPECT_EQ(odd.eq.lookaheadLength(), reference.eq.lookaheadLength()) << rate;
    EXPECT_EQ(odd.eq.latencyMs(), reference.eq.latencyMs()) << rate;
    const Stereo in = test::noise(4000, 0.5);
    const Stereo expected = test::run(reference.eq, in), got = test::run(odd.eq, in);
    // Comparing the vectors also rules out NaN in the output, because a NaN never equals anything.
    EXPECT_EQ(got.left, expected.left) << rate;
    EXPECT_EQ(got.right, expected.right) << rate;
  }
}

TEST(Equaliser, SwitchingToVintLimStartsWithSilence) {
  Rig rig;
  rig.flat();
  const Stereo in = test::noise(1000, 0.5);
  test::run(rig.eq, in);
  rig.set(kLimSat, 0.125);
  const Stereo out = test::run(rig.eq, in);
  // The limiter's delay line must start empty, or audio from before the switch would leak into the
  // first 62 samples.
  EXPECT_EQ(test::peakOf(out.left, 0, 62), 0.0);
  EXPECT_EQ(test::peakOf(out.right, 0, 62), 0.0);
  EXPECT_GT(test::peakOf(out.left, 62, 200), 0.0);
}

// On the processor's own path and on that of processors without FMA.
TEST(Equaliser, VectorPathMatchesScalarPathBitForBit) {
  for (Vectors vectors : {Vectors::Widest, Vectors::Sse2}) {
    for (double fat : {0.0, 1.0}) {
      for (double mode : {0.0, 0.125, 0.25, 0.5}) {
        Rig vector, scalar;
        scalar.eq.setVectorPath(false);
        for (Rig* r : {&vector, &scalar}) {
          r->eq.setVectors(vectors);
          allBandsOn(*r);
          r->set(kLimSat, mode);
          r->set(kFat, fat);
          r->restart();
        }
        const Stereo in = test::noise(6000, 0.7);
        Stereo a = test::run(vector.eq, in, 333), b = test::run(scalar.eq, in, 333);
        EXPECT_TRUE(sameBits(a.left, b.left) && sameBits(a.right, b.right))
            << nameOf(vectors) << " fat " << fat << " mode " << mode;
        for (Rig* r : {&vector, &scalar}) {  // a glide in the middle of the stream
          r->set(kMiddleFreq, 0.2);
          r->set(kHighCutType, 0.0);
        }
        a = test::run(vector.eq, in, 128);
        b = test::run(scalar.eq, in, 128);
        EXPECT_TRUE(sameBits(a.left, b.left) && sameBits(a.right, b.right))
            << nameOf(vectors) << " fat " << fat << " mode " << mode;
      }
    }
  }
}

// Each wide choice the engine makes against the two-lane fused kernels: AVX2, which processors run
// where 512-bit instructions would slow the clock, and the widest (the same as AVX2 without AVX-512).
// Without FMA all three are the SSE2 path.
class WideVectors : public testing::TestWithParam<Vectors> {};

INSTANTIATE_TEST_SUITE_P(Engine, WideVectors, testing::Values(Vectors::Avx2, Vectors::Widest),
                         [](const testing::TestParamInfo<Vectors>& p) { return std::string(nameOf(p.param)); });

// Output, accumulation onto what the host left in the buffers, a missing second input, odd block
// lengths and the meters' peaks.
TEST_P(WideVectors, MatchTwoLanesBitForBit) {
  struct Case {
    const char* name;
    double fat;
    bool accumulate, connected;
    int block;
  };
  const Case cases[] = {
      {"replacing", 0.0, false, true, 333},  {"replacing, FAT", 1.0, false, true, 1029},
      {"accumulating", 0.0, true, true, 7},  {"accumulating, FAT", 1.0, true, true, 333},
      {"one input", 0.0, false, false, 515}, {"one input, FAT", 1.0, true, false, 61},
  };
  for (const Case& c : cases) {
    Rig wide, narrow;
    wide.eq.setVectors(GetParam());
    narrow.eq.setVectors(Vectors::Generic);
    for (Rig* r : {&wide, &narrow}) {
      r->host.connected = c.connected;
      allBandsOn(*r);
      r->set(kFat, c.fat);
      r->restart();
    }
    Stereo in = test::noise(6000, 0.9);
    in.left[100] = std::numeric_limits<float>::quiet_NaN();  // the peaks pass over it
    const Stereo host = test::noise(6000, 0.3, 11);
    const Stereo a = test::run(wide.eq, in, c.block, c.accumulate, host);
    const Stereo b = test::run(narrow.eq, in, c.block, c.accumulate, host);
    EXPECT_TRUE(sameBits(a.left, b.left) && sameBits(a.right, b.right)) << c.name;
    EXPECT_EQ(std::memcmp(wide.eq.peakHistoryL, narrow.eq.peakHistoryL, sizeof wide.eq.peakHistoryL), 0) << c.name;
    EXPECT_EQ(std::memcmp(wide.eq.peakHistoryR, narrow.eq.peakHistoryR, sizeof wide.eq.peakHistoryR), 0) << c.name;
  }
}

// Every band on in both; the first runs `vectors`, the second keeps to the two-lane kernels.
void startWideAndNarrow(Rig& wide, Rig& narrow, Vectors vectors) {
  wide.eq.setVectors(vectors);
  narrow.eq.setVectors(Vectors::Generic);
  for (Rig* r : {&wide, &narrow}) {
    allBandsOn(*r);
    r->restart();
  }
}

// Small blocks of both parities while bands glide and come to rest: the wide steps keep their
// registers from block to block, and must take the new resting sets as each glide ends.
TEST_P(WideVectors, MatchTwoLanesThroughGlidesComingToRest) {
  Rig wide, narrow;
  startWideAndNarrow(wide, narrow, GetParam());
  const Stereo in = test::noise(90000, 0.8);  // about twice as long as a glide
  const struct {
    int index;
    double value;
    int block;
  } moves[] = {{kMiddleGain, 0.9, 64}, {kLowCutFreq, 0.5, 17}, {kHighShelfGain, 0.1, 16}, {kRange, 0.5, 61}};
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& m : moves) {
      for (Rig* r : {&wide, &narrow}) r->set(m.index, pass % 2 ? 1.0 - m.value : m.value);
      const Stereo a = test::run(wide.eq, in, m.block), b = test::run(narrow.eq, in, m.block);
      ASSERT_TRUE(sameBits(a.left, b.left) && sameBits(a.right, b.right)) << "pass " << pass << " block " << m.block;
    }
  }
}

// Random automation of every parameter but ResetAll, at random block lengths, now and then with
// the wide kernels switched off and on again in one of the two: the registers the wide steps keep
// between blocks must never show.
TEST_P(WideVectors, MatchTwoLanesUnderRandomAutomation) {
  Rig wide, narrow;
  startWideAndNarrow(wide, narrow, GetParam());
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> parameter(0, kParameterCount - 1), block(1, 700), chance(0, 9);
  std::uniform_real_distribution<double> value(0.0, 1.0);
  const Stereo in = test::noise(4000, 0.8);
  for (int round = 0; round < 60; ++round) {
    const int changes = chance(rng) < 3 ? 0 : chance(rng) % 3 + 1;
    for (int c = 0; c < changes; ++c) {
      const int index = parameter(rng);
      if (index == kResetAll) continue;
      const double v = value(rng);
      for (Rig* r : {&wide, &narrow}) r->set(index, v);
    }
    if (chance(rng) == 0) wide.eq.setVectors(Vectors::Generic);
    const int n = block(rng);
    const Stereo a = test::run(wide.eq, in, n), b = test::run(narrow.eq, in, n);
    wide.eq.setVectors(GetParam());
    ASSERT_TRUE(sameBits(a.left, b.left) && sameBits(a.right, b.right)) << "round " << round << " block " << n;
  }
}

// The filter state lives in the loaded chain between blocks; whatever reloads it (a new plan for one
// empty block, a band's targets published again unchanged) must carry on from the latest state.
TEST(Equaliser, ReloadingTheChainCarriesOnFromTheLatestState) {
  struct Case {
    const char* name;
    // Called twice around one empty block, first to disturb and then, with undo true, to restore.
    // The republished band ignores undo, because it writes its own value back both times.
    void (*disturb)(Rig&, bool undo);
  };
  const Case cases[] = {
      {"left off", [](Rig& r, bool undo) { r.set(kLeft, undo ? 1.0 : 0.0); }},
      {"right off", [](Rig& r, bool undo) { r.set(kRight, undo ? 1.0 : 0.0); }},
      {"one channel at a time", [](Rig& r, bool undo) { r.eq.setVectorPath(undo); }},
      {"middle band republished", [](Rig& r, bool) { r.set(kMiddleFreq, r.eq.getParameter(kMiddleFreq)); }},
  };
  for (const Case& c : cases) {
    for (int block : {16, 333}) {
      Rig steady, disturbed;
      for (Rig* r : {&steady, &disturbed}) {
        allBandsOn(*r);
        r->restart();
      }
      const Stereo in = test::noise(4000, 0.7);
      Stereo a = test::run(steady.eq, in, block), b = test::run(disturbed.eq, in, block);
      c.disturb(disturbed, false);
      const float* none[2] = {nullptr, nullptr};
      float* nowhere[2] = {nullptr, nullptr};
      // No frames are processed, so null channel pointers must be accepted. The steady engine gets
      // no such block; if an empty block advanced or lost any filter state, the next pass would
      // differ.
      disturbed.eq.processReplacing(none, nowhere, 0);
      c.disturb(disturbed, true);
      a = test::run(steady.eq, in, block);
      b = test::run(disturbed.eq, in, block);
      EXPECT_TRUE(sameBits(a.left, b.left) && sameBits(a.right, b.right)) << c.name << ", block " << block;
    }
  }
}

// A new design of the high cut restarts its sections' offset; the state the chain carries must not
// overwrite that restart, whether or not the chain was reloaded since its last block.
TEST(Equaliser, HighCutRedesignRestartsTheOffsetOverTheCarriedState) {
  const float* none[2] = {nullptr, nullptr};
  float* nowhere[2] = {nullptr, nullptr};
  Rig carried, reloaded;
  for (Rig* r : {&carried, &reloaded}) {
    allBandsOn(*r);
    r->restart();
  }
  const Stereo in = test::noise(3001, 0.7);
  test::run(carried.eq, in, 77);
  test::run(reloaded.eq, in, 77);
  reloaded.set(kLeft, 0.0);  // empty blocks with another plan: the state is stored back and reloaded
  reloaded.eq.processReplacing(none, nowhere, 0);
  reloaded.set(kLeft, 1.0);
  reloaded.eq.processReplacing(none, nowhere, 0);
  // Each engine writes its own current value back, which triggers the redesign with the same
  // settings in both. Only the way the state was carried differs between them.
  for (Rig* r : {&carried, &reloaded}) r->set(kHighCutQ, r->eq.getParameter(kHighCutQ));
  const Stereo a = test::run(carried.eq, in, 77), b = test::run(reloaded.eq, in, 77);
  EXPECT_TRUE(sameBits(a.left, b.left) && sameBits(a.right, b.right));
}

TEST_P(WideVectors, RecoverFromNonFiniteInput) {
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  for (double fat : {0.0, 1.0}) {
    for (double mode : {0.0, 0.125, 0.25, 0.625}) {
      for (float x : bad) {
        for (bool together : {true, false}) {  // both channels in one lane, or each on its own
          Rig rig;
          rig.eq.setVectors(GetParam());
          rig.eq.setVectorPath(together);
          allBandsOn(rig);
          rig.set(kLimSat, mode);
          rig.set(kFat, fat);
          rig.restart();
          test::run(rig.eq, test::noise(66000, 0.5));  // every glide at rest, as the chain is mostly
          Stereo in = test::noise(512, 0.5);
          in.left[100] = x;
          in.right[300] = x;
          test::run(rig.eq, in);
          const Stereo after = test::run(rig.eq, test::noise(4096, 0.5));
          for (size_t i = 0; i < after.size(); ++i) {
            ASSERT_TRUE(std::isfinite(after.left[i]) && std::isfinite(after.right[i]))
                << "fat " << fat << " mode " << mode << " together " << together << " at " << i;
          }
        }
      }
    }
  }
}

// Every way a run starts puts its first filtered sample on the design of the settings then in force:
// the first 10 ms of a sine come out as from a twin that settled over a second of silence, to within
// 0.01 dB of its peak. The settings are Middle on at +6 dB.
TEST(Equaliser, EveryRunStartsAtTheDesign) {
  auto middleAtPlusSix = [](Rig& r) {
    r.set(kMiddleSwitch, 1.0);
    r.set(kMiddleGain, squareLawValue(6.0));
  };
  struct Case {
    const char* name;
    double rate;
    void (*start)(Rig&, void (*)(Rig&));
  };
  const Case cases[] = {
      {"suspend and resume during a glide", 44100.0,
       [](Rig& r, void (*settings)(Rig&)) {
         r.set(kMiddleSwitch, 1.0);
         r.restart();
         test::run(r.eq, test::noise(4410, 0.5));
         settings(r);
         test::run(r.eq, test::noise(300, 0.5));
         r.restart();
       }},
      {"a new rate", 96000.0,
       [](Rig& r, void (*settings)(Rig&)) {
         settings(r);
         r.restart();
         test::run(r.eq, test::noise(4410, 0.5));
         r.host.rate = 96000.0;
         r.restart();
       }},
      {"a block of no frames first", 44100.0,
       [](Rig& r, void (*settings)(Rig&)) {
         r.restart();
         const float* none[2] = {nullptr, nullptr};
         float* nowhere[2] = {nullptr, nullptr};
         r.eq.processReplacing(none, nowhere, 0);
         settings(r);
       }},
      {"bypassed blocks first", 44100.0,
       [](Rig& r, void (*settings)(Rig&)) {
         r.set(kPower, 0.0);
         r.restart();
         test::run(r.eq, test::noise(4410, 0.5));
         settings(r);
         r.set(kPower, 1.0);
       }},
  };
  const double tolerance = std::pow(10.0, 0.01 / 20.0) - 1.0;
  for (const Case& c : cases) {
    Rig rig, twin(c.rate);
    c.start(rig, middleAtPlusSix);
    middleAtPlusSix(twin);
    twin.restart();
    test::run(twin.eq, Stereo(static_cast<size_t>(c.rate)));
    Stereo tone(static_cast<size_t>(0.010 * c.rate));
    for (size_t i = 0; i < tone.size(); ++i)
      tone.left[i] = tone.right[i] = static_cast<float>(0.25 * std::sin(6.283185307179586 * 1000.0 * double(i) / c.rate));
    const Stereo a = test::run(rig.eq, tone), b = test::run(twin.eq, tone);
    const double scale = test::peakOf(b.left);
    double worst = 0.0;
    for (size_t i = 0; i < tone.size(); ++i) worst = std::max(worst, std::fabs(double(a.left[i]) - b.left[i]));
    EXPECT_GT(scale, 0.45) << c.name;  // +6 dB on 0.25
    EXPECT_LE(worst, tolerance * scale) << c.name;
  }
}

// A fresh engine's first run, with FAT switched on as a program change does, must not ring.
TEST(Equaliser, FreshTelephoneProgramDoesNotRing) {
  for (double rate : {44100.0, 96000.0}) {
    Rig rig(rate);
    test::applyTelephone(rig);
    const Stereo out = test::run(rig.eq, test::noise(6 * 8192, 0.5));
    // The first 8192 samples cover the glide and the last 8192 the settled sound; the stretch
    // between them is not judged.
    const double early = std::max(test::peakOf(out.left, 0, 8192), test::peakOf(out.right, 0, 8192));
    const double settled = std::max(test::peakOf(out.left, 5 * 8192), test::peakOf(out.right, 5 * 8192));
    EXPECT_LT(early, 2.0) << rate;  // a glide from an unstable start peaks near 19 and 42 here
    EXPECT_NEAR(settled, 0.65, 0.2) << rate;
  }
}

// The bands have been off while audio ran, so they meet their steep settings for the first time in
// mid-stream. They must glide in from a stable start, without the peak passing 2.0.
TEST(Equaliser, SwitchingABandOnTheFirstTimeDoesNotRing) {
  Rig rig;
  rig.flat();
  test::run(rig.eq, test::noise(4096, 0.5));
  rig.set(kHighCutFreq, highCutFrequencyValue(2020));
  rig.set(kHighCutType, 1.0);
  rig.set(kHighCutSwitch, 1.0);
  rig.set(kLowShelfGain, squareLawValue(-24));
  rig.set(kLowShelfQ, shelfQValue(1.41));
  rig.set(kLowShelfSwitch, 1.0);
  const Stereo out = test::run(rig.eq, test::noise(8192, 0.5, 11));
  EXPECT_LT(std::max(test::peakOf(out.left), test::peakOf(out.right)), 2.0);
}

TEST(Equaliser, SuspendAndResumeClearTheHistories) {
  Rig rig;
  allBandsOn(rig);
  rig.set(kLowMidQ, 1.0);
  rig.set(kLowMidGain, 1.0);
  rig.set(kFat, 0.0);
  rig.restart();
  test::run(rig.eq, test::noise(20000, 0.9));
  rig.restart();
  const Stereo quiet = test::run(rig.eq, Stereo(2048));
  // The resonant, boosted low-mid band would ring on audibly if any history survived the restart.
  // The bound is tiny but not zero, which leaves room for the small offsets that filter sections
  // keep in their state.
  EXPECT_LT(test::peakOf(quiet.left), 1e-9);
  EXPECT_LT(test::peakOf(quiet.right), 1e-9);
}

}  // namespace
}  // namespace lindrel
