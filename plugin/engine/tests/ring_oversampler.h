#pragma once
// The oversampler as it is defined: a 256-entry ring with stuffed zeros, stepped one input at a time.
// MultiplyAdd(h, pair, s) adds one tap to a sum. The block form must give the bits of
// RingOversampler<Fused, TapSums::EvenAndOdd>: the taps of even n and those of odd n in two sums of fused
// multiply-adds, each in tap order, added last. RingOversampler<SeparateMultiplyAdd, TapSums::One> is the
// earlier arithmetic (one sum in tap order, the rounded product and then the rounded sum), kept only
// here as the oracle the engine's is held to.

namespace lindrel::test {

struct SeparateMultiplyAdd {
  double operator()(double h, double x, double s) const { return s + h * x; }
};

enum class TapSums { One, EvenAndOdd };

template <class MultiplyAdd, TapSums kSums>
struct RingOversampler {
  const double* h;
  double ring[2][256] = {};
  int p = 255;
  void step(const double x[2], double uA[2], double uB[2]) {
    for (int c = 0; c < 2; ++c) ring[c][p] = x[c];
    for (int c = 0; c < 2; ++c) {
      double sums[2] = {0.0, 0.0};
      for (int n = 0; n < 64; ++n) {
        double& s = sums[kSums == TapSums::EvenAndOdd ? n & 1 : 0];
        s = MultiplyAdd{}(h[2 * n], ring[c][(p - 2 * n) & 255] + ring[c][(p + 2 + 2 * n) & 255], s);
      }
      uA[c] = kSums == TapSums::EvenAndOdd ? sums[0] + sums[1] : sums[0];
    }
    p = (p - 1) & 255;
    for (int c = 0; c < 2; ++c) ring[c][p] = 0.0;
    for (int c = 0; c < 2; ++c) uB[c] = h[127] * ring[c][(p - 127) & 255];
    p = (p - 1) & 255;
  }
};

}  // namespace lindrel::test
