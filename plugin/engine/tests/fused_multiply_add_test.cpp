// The emulated fused multiply-add against the processor's own instruction: the same bits for products
// and sums of every sign and of wide ranges of magnitude, with cancellation and exact ties.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "cpu_features.h"
#include "engine/fused_multiply_add.h"
#include "fused_multiply_add_pairs.h"

namespace lindrel {
namespace {

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("fma")]] double hardwareFma(double a, double b, double c) { return __builtin_fma(a, b, c); }
#else
double hardwareFma(double a, double b, double c) { return std::fma(a, b, c); }
#endif

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(FusedMultiplyAdd, EmulationEqualsTheInstruction) {
#if defined(__x86_64__) || defined(__i386__)
  if (!cpuHasFma()) GTEST_SKIP() << "no FMA instruction to compare with";
#endif
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> unit(1.0, 2.0), exponent(-40.0, 40.0);
  std::uniform_int_distribution<int> coin(0, 1);
  auto any = [&] { return (coin(rng) ? -1.0 : 1.0) * std::ldexp(unit(rng), static_cast<int>(exponent(rng))); };
  // Few significant bits: exact products whose sums with c often fall on ties.
  auto coarse = [&] { return (coin(rng) ? -1.0 : 1.0) * std::ldexp(std::floor(unit(rng) * 67108864.0), -26); };
  enum Kind { Random, NearMinusProduct, Ties, SmallAddend };
  for (Kind kind : {Random, NearMinusProduct, Ties, SmallAddend}) {
    for (int i = 0; i < 200000; ++i) {
      double a = any(), b = any(), c = any();
      switch (kind) {
        case Random: break;
        case NearMinusProduct: c = -(a * b) * (1.0 + std::ldexp(static_cast<double>(i % 7) - 3.0, -52)); break;
        case Ties:
          a = coarse();
          b = coarse();
          c = std::ldexp(coarse(), (i % 5) - 2);
          break;
        case SmallAddend: c = a * b * std::ldexp(unit(rng), -(i % 120)); break;
      }
      const double want = hardwareFma(a, b, c), got = fusedMultiplyAdd(a, b, c);
      ASSERT_TRUE(sameBits(want, got)) << "kind " << kind << ": " << a << " * " << b << " + " << c << " gave " << got
                                       << ", not " << want;
    }
  }
  EXPECT_TRUE(sameBits(fusedMultiplyAdd(0.5, -0.0, 0.0), hardwareFma(0.5, -0.0, 0.0)));
  EXPECT_TRUE(sameBits(fusedMultiplyAdd(0.0, 3.0, -0.0), hardwareFma(0.0, 3.0, -0.0)));
}

// Both emulations, one lane and two, against the instruction; the second lane takes the negated b and c.
bool givesTheInstructionsBits(double a, double b, double c) {
  const double want[2] = {hardwareFma(a, b, c), hardwareFma(a, -b, -c)};
  double lanes[2];
  fusedMultiplyAdd(splitFactor(a), Pair::of(b, -b), Pair::of(c, -c)).store(lanes);
  const double one = fusedMultiplyAdd(a, b, c);
  return std::memcmp(&want[0], &one, sizeof one) == 0 && std::memcmp(want, lanes, sizeof lanes) == 0;
}

// The plain-arithmetic emulation against the instruction: cases where rounding the product first, or
// rounding twice through a wider format, gives another last bit; signed zeros, cancellation, infinities;
// then random operands over a wide range of magnitudes.
TEST(FusedMultiplyAdd, BothFormsGiveTheInstructionsBitsForSpecialValuesAndTies) {
#if defined(__x86_64__) || defined(__i386__)
  if (!cpuHasFma()) GTEST_SKIP() << "no FMA instruction to compare with";
#endif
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

}  // namespace
}  // namespace lindrel
