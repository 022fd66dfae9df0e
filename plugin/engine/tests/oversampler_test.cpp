#include "engine/oversampler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace lindrel {
namespace {

// The oversampler as a 256-entry ring with stuffed zeros, step by step; the block form must match it
// bit for bit.
struct RingOversampler {
  const double* h;
  double ring[2][256] = {};
  int p = 255;
  void step(const double x[2], double uA[2], double uB[2]) {
    for (int c = 0; c < 2; ++c) ring[c][p] = x[c];
    for (int c = 0; c < 2; ++c) {
      uA[c] = 0.0;
      for (int n = 0; n < 64; ++n) uA[c] += h[2 * n] * (ring[c][(p - 2 * n) & 255] + ring[c][(p + 2 + 2 * n) & 255]);
    }
    p = (p - 1) & 255;
    for (int c = 0; c < 2; ++c) ring[c][p] = 0.0;
    for (int c = 0; c < 2; ++c) uB[c] = h[127] * ring[c][(p - 127) & 255];
    p = (p - 1) & 255;
  }
};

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

// Every vector width (the wide ones where the processor has them), across chunk sizes that leave every
// remainder of the sixteen-, eight- and four-frame groups.
TEST(Oversampler, MatchesTheRingFormBitForBit) {
  using Width = Oversampler::Width;
  for (Width width : {Width::TwoLanes, Width::FourLanes, Width::EightLanes}) {
    const int wide = static_cast<int>(width);
    Oversampler o;
    o.useWidth(width);
    RingOversampler ring{o.kernel()};
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    for (int frames : {1, 3, 128, 5, 64, 127, 2, 128, 77, 8, 9, 15, 100, 16, 31, 24, 128}) {
      std::vector<double> in(2 * frames), sub(4 * frames);
      for (double& x : in) x = d(rng);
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
