#include "engine/fused_multiply_add.h"

#include <cstdint>
#include <cstring>

namespace lindrel {
namespace {

void twoProduct(double a, double b, double& p, double& e) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  p = a * b;
  const double ta = kSplitter * a, tb = kSplitter * b;
  const double ah = ta - (ta - a), al = a - ah;
  const double bh = tb - (tb - b), bl = b - bh;
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

void twoSum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

// a + b rounded to the neighbour with an odd last bit where it is not exact.
double addRoundToOdd(double a, double b) {
  double s, e;
  twoSum(a, b, s, e);
  std::uint64_t bits, errorBits;
  std::memcpy(&bits, &s, sizeof s);
  if (e != 0.0 && (bits & 1u) == 0) {
    std::memcpy(&errorBits, &e, sizeof e);
    bits = (bits ^ errorBits) >> 63 ? bits - 1 : bits + 1;  // one step toward the exact sum
    std::memcpy(&s, &bits, sizeof s);
  }
  return s;
}

}  // namespace

double fusedMultiplyAdd(double a, double b, double c) {
  double uh, ul, th, tl;
  twoProduct(a, b, uh, ul);
  // Infinities and not-a-numbers: the plain expression gives what the instruction gives.
  if (!(uh - uh == 0.0) || !(c - c == 0.0)) return uh + c;
  twoSum(c, uh, th, tl);
  const double z = th + addRoundToOdd(tl, ul);
  // An exact zero takes the sign rule of the exact sum, which the rounded parts can lose.
  return z == 0.0 ? uh + c : z;
}

}  // namespace lindrel
