#include "engine/oversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "cpu_features.h"
#include "engine/fused_multiply_add.h"
#include "ring_oversampler.h"

namespace lindrel {
namespace {

struct Fused {
  double operator()(double h, double x, double s) const { return fusedMultiplyAdd(h, x, s); }
};
using RingOversampler = test::RingOversampler<Fused, test::TapSums::EvenAndOdd>;
// The two-lane path of processors without FMA: the same sums, each tap's product and sum rounded apiece
// (fused where the build has no SSE2, as every multiply-add of the baseline there).
#if defined(__SSE2__)
using TwoLaneRing = test::RingOversampler<test::SeparateMultiplyAdd, test::TapSums::EvenAndOdd>;
#else
using TwoLaneRing = RingOversampler;
#endif

TEST(Oversampler, KernelIsAWindowedHalfBand) {
  Oversampler o;
  const double* h = o.kernel();
  EXPECT_NEAR(h[127], 1.0, 1e-15);  // 0.42 + 0.5 + 0.08 in double
  EXPECT_NEAR(h[126], 0.634, 0.001);
  EXPECT_EQ(h[126], h[128]);
  for (int k = 2; k <= 126; k += 2) {
    EXPECT_EQ(h[127 - k], 0.0) << k;
    EXPECT_EQ(h[127 + k], 0.0) << k;
  }
  for (int i = 0; i < 127; ++i) EXPECT_EQ(h[i], h[254 - i]);
}

// Every vector width (the fused ones where the processor has them and FMA), across chunk sizes that
// leave every remainder of the sixteen-, eight- and four-frame groups, on inputs from 1e-30 to 1e4.
template <class Ring>
void expectRingBits(Oversampler::Width width) {
  {
    const int wide = static_cast<int>(width);
    Oversampler o;
    o.useWidth(width);
    if (o.width() != width) return;  // not on this processor
    Ring ring{o.kernel()};
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-100, 13);
    for (int frames : {1, 3, 128, 5, 64, 127, 2, 128, 77, 8, 9, 15, 100, 16, 31, 24, 128}) {
      std::vector<double> in(2 * frames), sub(4 * frames);
      for (double& x : in) x = std::ldexp(d(rng), frames == 77 ? scale(rng) : 0);
      o.run(in.data(), frames, sub.data());
      for (int i = 0; i < frames; ++i) {
        double uA[2], uB[2];
        ring.step(&in[2 * i], uA, uB);
        for (int c = 0; c < 2; ++c) {
          ASSERT_EQ(sub[4 * i + c], uA[c]) << "wide " << wide << " frames " << frames << " frame " << i;
          ASSERT_EQ(sub[4 * i + 2 + c], uB[c]) << "wide " << wide << " frames " << frames << " frame " << i;
        }
      }
    }
  }
}

TEST(Oversampler, MatchesTheRingFormBitForBit) {
  using Width = Oversampler::Width;
  expectRingBits<TwoLaneRing>(Width::TwoLanes);
  for (Width width : {Width::TwoFusedLanes, Width::FourLanes, Width::EightLanes}) expectRingBits<RingOversampler>(width);
}

// The fused kernels wherever the processor has FMA: the same bits on every such processor.
TEST(Oversampler, ChoosesTheFusedKernelsWhereTheProcessorHasThem) {
  Oversampler o;
  const bool fused = cpuHasAvx() && cpuHasFma();
  EXPECT_EQ(o.width() != Oversampler::Width::TwoLanes, fused);
  if (fused) {
    EXPECT_EQ(o.width() == Oversampler::Width::EightLanes, cpuHasAvx512());
  }
}

TEST(Oversampler, DcGainsAndDelay) {
  Oversampler o;
  std::vector<double> in(2 * 128, 1.0), sub(4 * 128);
  o.run(in.data(), 128, sub.data());
  o.run(in.data(), 128, sub.data());
  EXPECT_NEAR(sub[4 * 127], 0.99609, 1e-5);
  EXPECT_NEAR(sub[4 * 127], 255.0 / 256.0, 1e-4);
  EXPECT_NEAR(sub[4 * 127 + 2], 1.0, 1e-15);

  o.clear();
  std::vector<double> impulse(2 * 128, 0.0);
  impulse[0] = 1.0;
  o.run(impulse.data(), 128, sub.data());
  for (int i = 0; i < 128; ++i) EXPECT_NEAR(sub[4 * i + 2], i == 64 ? 1.0 : 0.0, 1e-15) << i;
}

}  // namespace
}  // namespace lindrel
