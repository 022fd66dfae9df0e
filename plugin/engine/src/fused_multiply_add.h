#pragma once
// a x b + c rounded once, from plain double arithmetic: the bits of a fused multiply-add instruction,
// for processors without one. std::fma is no substitute: 32-bit mingw-w64 computes it in x87 extended
// precision and rounds twice. The product is split exactly (Veltkamp and Dekker), the low parts are
// summed with rounding to odd and the last addition rounds to nearest (Boldo and Melquiond), which is
// exact while nothing overflows or comes near the denormal range: audio samples and kernel taps stay far
// from both. Compile without contraction, or the exact steps stop being exact.

#include <cstdint>
#include <cstring>

namespace lindrel {

namespace fma_detail {

inline void twoSum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

inline void twoProduct(double a, double b, double& p, double& e) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double ta = kSplit * a, tb = kSplit * b;
  const double ah = ta - (ta - a), bh = tb - (tb - b);
  const double al = a - ah, bl = b - bh;
  p = a * b;
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// a + b rounded to the neighbour with an odd last bit where the sum is not exact.
inline double addRoundedToOdd(double a, double b) {
  double s, e;
  twoSum(a, b, s, e);
  if (e == 0.0) return s;
  std::uint64_t bits;
  std::memcpy(&bits, &s, sizeof bits);
  if (bits & 1u) return s;
  bits += (e > 0.0) == (s > 0.0) ? 1 : static_cast<std::uint64_t>(-1);
  std::memcpy(&s, &bits, sizeof s);
  return s;
}

}  // namespace fma_detail

inline double fusedMultiplyAdd(double a, double b, double c) {
  double uh, ul, th, tl;
  fma_detail::twoProduct(a, b, uh, ul);
  // Infinities and not-a-numbers: the plain expression gives what the instruction gives.
  if (!(uh - uh == 0.0) || !(c - c == 0.0)) return uh + c;
  fma_detail::twoSum(c, uh, th, tl);
  const double z = th + fma_detail::addRoundedToOdd(tl, ul);
  // An exact zero takes the sign rule of the exact sum, which the rounded parts can lose.
  return z == 0.0 ? uh + c : z;
}

}  // namespace lindrel
