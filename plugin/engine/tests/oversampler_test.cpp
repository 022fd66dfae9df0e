#include "engine/oversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "cpu_features.h"
#include "fused_multiply_add.h"
#include "ring_oversampler.h"

namespace lindrel {
namespace {

struct Fused {
  double operator()(double h, double x, double s) const { return fusedMultiplyAdd(h, x, s); }
};
using RingOversampler = test::RingOversampler<Fused>;

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("fma"))) double instructionFma(double a, double b, double c) {
  return _mm_cvtsd_f64(_mm_fmadd_sd(_mm_set_sd(a), _mm_set_sd(b), _mm_set_sd(c)));
}

// Both emulations, one lane and two, against the instruction; the second lane takes the negated b and c.
bool givesTheInstructionsBits(double a, double b, double c) {
  const double want[2] = {instructionFma(a, b, c), instructionFma(a, -b, -c)};
  double lanes[2];
  fusedMultiplyAdd(splitFactor(a), Pair::of(b, -b), Pair::of(c, -c)).store(lanes);
  const double one = fusedMultiplyAdd(a, b, c);
  return std::memcmp(&want[0], &one, sizeof one) == 0 && std::memcmp(want, lanes, sizeof lanes) == 0;
}

// The plain-arithmetic emulation against the instruction: cases where rounding the product first, or
// rounding twice through a wider format, gives another last bit; signed zeros, cancellation, infinities;
// then random operands over a wide range of magnitudes.
TEST(FusedMultiplyAdd, GivesTheBitsOfTheInstruction) {
  if (!cpuHasFma()) GTEST_SKIP() << "no FMA on this processor";
  const double eps = std::ldexp(1.0, -52);
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[][3] = {
      {1.0 + eps, 1.0 - eps, -1.0},                     // the product's low part is the whole result
      {1.0 + eps, 1.0 + eps, -(1.0 + 2 * eps)},
      {0.1, 10.0, -1.0},
      {1.0 + std::ldexp(1.0, -27), 1.0 + std::ldexp(1.0, -27), std::ldexp(1.0, -80)},
      {1.0 + std::ldexp(1.0, -30), 1.0 - std::ldexp(1.0, -30), std::ldexp(1.0, -113)},  // halfway, then a nudge
      {3.0, 1.0 / 3.0, -1.0},
      {0.0, 5.0, -0.0},
      {-0.0, 5.0, -0.0},
      {2.0, -0.0, 0.0},
      {1e-300, 1e-10, 0.0},
      {inf, 2.0, 1.0},
      {2.0, 3.0, -inf},
      {0.634, 1.5, 1e300},
  };
  for (const auto& c : cases) EXPECT_TRUE(givesTheInstructionsBits(c[0], c[1], c[2])) << c[0] << " " << c[1] << " " << c[2];
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-60, 60);
  int differ = 0;
  for (int i = 0; i < 400000; ++i) {
    const double a = std::ldexp(mantissa(rng), exponent(rng) / 4), b = std::ldexp(mantissa(rng), exponent(rng) / 4);
    const double c = std::ldexp(mantissa(rng), exponent(rng));
    if (!givesTheInstructionsBits(a, b, c) && ++differ <= 5) ADD_FAILURE() << a << " " << b << " " << c;
  }
  // Products of two 27-bit mantissas end half a unit beyond double precision, and a tiny c decides the
  // direction: rounding the low parts to nearest would give a tie and the wrong neighbour.
  std::uniform_int_distribution<std::uint32_t> bits27(1u << 26, (1u << 27) - 1);
  std::uniform_int_distribution<int> below(108, 160);
  for (int i = 0; i < 100000; ++i) {
    const double a = std::ldexp(static_cast<double>(bits27(rng) | 1u), -26 + exponent(rng) / 8);
    const double b = -std::ldexp(static_cast<double>(bits27(rng) | 1u), -26 + exponent(rng) / 8);
    int e;
    std::frexp(a * b, &e);
    const double c = std::ldexp(mantissa(rng), e - below(rng));
    if (!givesTheInstructionsBits(a, b, c) && ++differ <= 5) ADD_FAILURE() << a << " " << b << " " << c;
  }
  EXPECT_EQ(differ, 0);
}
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

// Every vector width (the wide ones where the processor has them and FMA), across chunk sizes that
// leave every remainder of the sixteen- and eight-frame groups, on inputs from 1e-30 to 1e4.
TEST(Oversampler, MatchesTheRingFormBitForBit) {
  using Width = Oversampler::Width;
  for (Width width : {Width::TwoLanes, Width::FourLanes, Width::EightLanes}) {
    const int wide = static_cast<int>(width);
    Oversampler o;
    o.useWidth(width);
    if (o.width() != width) continue;  // not on this processor
    RingOversampler ring{o.kernel()};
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

// The emulated reference is fifty times slower than the kernels: it must only run where FMA is missing.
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
