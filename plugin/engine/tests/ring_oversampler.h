#pragma once
// The oversampler as it is defined: a 256-entry ring with stuffed zeros, stepped one input at a time.
// The block form must give its bits. MultiplyAdd(h, pair, s) adds one tap to the sum: the product's
// fused multiply-add, or SeparateMultiplyAdd, the rounded product and then the rounded sum of the earlier
// arithmetic, kept only here as the oracle the fused one is held to.

namespace lindrel::test {

struct SeparateMultiplyAdd {
  double operator()(double h, double x, double s) const { return s + h * x; }
};

template <class MultiplyAdd>
struct RingOversampler {
  const double* h;
  double ring[2][256] = {};
  int p = 255;
  void step(const double x[2], double uA[2], double uB[2]) {
    for (int c = 0; c < 2; ++c) ring[c][p] = x[c];
    for (int c = 0; c < 2; ++c) {
      uA[c] = 0.0;
      for (int n = 0; n < 64; ++n)
        uA[c] = MultiplyAdd{}(h[2 * n], ring[c][(p - 2 * n) & 255] + ring[c][(p + 2 + 2 * n) & 255], uA[c]);
    }
    p = (p - 1) & 255;
    for (int c = 0; c < 2; ++c) ring[c][p] = 0.0;
    for (int c = 0; c < 2; ++c) uB[c] = h[127] * ring[c][(p - 127) & 255];
    p = (p - 1) & 255;
  }
};

}  // namespace lindrel::test
