#pragma once
// The magnitude of an impulse response at points of the response grid (every eleventh of its 352
// points from 10 Hz) below 0.45 of the rate, in dB: how the program tests compare two responses.

#include <cmath>
#include <complex>
#include <vector>

namespace lindrel::test {

template <class F>
void forEachResponsePoint(double rate, F f) {
  for (int point = 0; point < 352; point += 11) {
    const double hz = std::pow(10.0, 1.0 + point * 0.010317863451125158);
    if (hz >= 0.45 * rate) break;
    f(hz);
  }
}

inline double magnitudeDb(const std::vector<double>& h, double hz, double rate) {
  const std::complex<double> turn = std::polar(1.0, -2.0 * 3.141592653589793 * hz / rate);
  std::complex<double> sum = 0.0, w = 1.0;
  for (double x : h) {
    sum += x * w;
    w *= turn;
  }
  return 20.0 * std::log10(std::abs(sum));
}

}  // namespace lindrel::test
