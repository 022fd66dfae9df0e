#include "engine/oversampler.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>

#include "cpu_features.h"
#include "oversampler_avx2.h"
#include "sample_pair.h"

namespace lindrel {

Oversampler::Oversampler() {
  buildOversamplingKernels();
  clear();
  useWidth(Width::EightLanes);
}

void Oversampler::useWidth(Width widest) {
  width_ = Width::TwoLanes;
  if (widest >= Width::FourLanes && cpuHasAvx2()) width_ = Width::FourLanes;
  if (widest >= Width::EightLanes && cpuHasAvx512()) width_ = Width::EightLanes;
}

void Oversampler::buildOversamplingKernels() {
  for (int i = 0; i < 128; ++i) {
    // The half-band (periodic) sinc at distance i from the centre, under a Blackman window.
    const double sinc = i == 0 ? 0.5 : std::sin(i * 1.5707963267948966) / (256.0 * std::sin(i * 0.012319971190548208));
    const double window = 0.42 + 0.5 * std::cos(i * 0.024639942381096416) + 0.08 * std::cos(i * 0.04927988476219283);
    double tap = sinc * window;
    if (std::fabs(tap) < 1e-16) tap = 0.0;
    kernel_[127 + i] = kernel_[127 - i] = 2.0 * tap;
  }
  for (int n = 0; n < 64; ++n) evenTaps_[n] = kernel_[2 * n];
}

void Oversampler::clear() {
  std::fill(std::begin(line_), std::end(line_), 0.0);
  lastLeft_ = lastRight_ = 0.0;
}

bool Oversampler::stateFinite() const { return std::isfinite(lastLeft_ + lastRight_); }

void Oversampler::run(const double* in, int frames, double* sub) {
  if (frames <= 0) return;
  double* line = line_;
  std::memcpy(line + 2 * kHistory, in, sizeof(double) * 2 * frames);
  const Pair centre = Pair::both(kernel_[127]);
  // x_k of the chunk sits at line[2 * (128 + k)]. For frame i the pair of tap n is
  // (x_i, x_(i-1)) for n = 0 and (x_(i+n-128), x_(i-1-n)) otherwise.
  auto at = [line](int j) { return Pair::load(line + 2 * j); };
  int i = 0;
  if (width_ == Width::EightLanes) {
    i = frames - frames % 16;
    oversampleAvx512(line, evenTaps_, kernel_[127], i, sub);
  }
  if (width_ >= Width::FourLanes) {
    const int from = i;
    i += (frames - i) - (frames - i) % 8;
    oversampleAvx2(line + 2 * from, evenTaps_, kernel_[127], i - from, sub + 4 * from);
  }
  for (; i + 4 <= frames; i += 4) {
    const Pair h0 = Pair::both(evenTaps_[0]);
    Pair s0 = Pair::both(0.0) + h0 * (at(128 + i) + at(127 + i));
    Pair s1 = Pair::both(0.0) + h0 * (at(129 + i) + at(128 + i));
    Pair s2 = Pair::both(0.0) + h0 * (at(130 + i) + at(129 + i));
    Pair s3 = Pair::both(0.0) + h0 * (at(131 + i) + at(130 + i));
    for (int n = 1; n < 64; ++n) {
      const Pair h = Pair::both(evenTaps_[n]);
      s0 = s0 + h * (at(i + n) + at(127 + i - n));
      s1 = s1 + h * (at(i + 1 + n) + at(128 + i - n));
      s2 = s2 + h * (at(i + 2 + n) + at(129 + i - n));
      s3 = s3 + h * (at(i + 3 + n) + at(130 + i - n));
    }
    const Pair sums[4] = {s0, s1, s2, s3};
    for (int k = 0; k < 4; ++k) {
      sums[k].store(sub + 4 * (i + k));
      (centre * at(64 + i + k)).store(sub + 4 * (i + k) + 2);
    }
  }
  for (; i < frames; ++i) {
    Pair s = Pair::both(0.0) + Pair::both(evenTaps_[0]) * (at(128 + i) + at(127 + i));
    for (int n = 1; n < 64; ++n) s = s + Pair::both(evenTaps_[n]) * (at(i + n) + at(127 + i - n));
    s.store(sub + 4 * i);
    (centre * at(64 + i)).store(sub + 4 * i + 2);
  }
  lastLeft_ = sub[4 * (frames - 1)];
  lastRight_ = sub[4 * (frames - 1) + 1];
  std::memmove(line, line + 2 * frames, sizeof(double) * 2 * kHistory);
}

}  // namespace lindrel
