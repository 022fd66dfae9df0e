// The emulated fused multiply-add against the processor's own instruction: the same bits for products
// and sums of every sign and of wide ranges of magnitude, with cancellation and exact ties.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "cpu_features.h"
#include "engine/fused_multiply_add.h"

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

}  // namespace
}  // namespace lindrel
