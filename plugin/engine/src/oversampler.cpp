#include "engine/oversampler.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>

#include "cpu_features.h"
#include "fused_multiply_add_pairs.h"
#include "oversampler_wide.h"
#include "sample_pair.h"

namespace lindrel {

Oversampler::Oversampler() {
  buildOversamplingKernels();
  clear();
  useWidth(Width::EightLanes);
}

void Oversampler::useWidth(Width widest) {
  width_ = Width::TwoLanes;
  if (!cpuHasFma()) return;
  if (widest >= Width::FourLanes && cpuHasAvx()) width_ = Width::FourLanes;
  // The 512-bit kernel leaves the frames short of its sixteen to the 256-bit one.
  if (widest >= Width::EightLanes && width_ == Width::FourLanes && cpuHasAvx512()) width_ = Width::EightLanes;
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
  for (auto& line : lines_) std::fill(std::begin(line), std::end(line), 0.0);
  lastLeft_ = lastRight_ = 0.0;
}

bool Oversampler::stateFinite() const { return std::isfinite(lastLeft_ + lastRight_); }

// The reference; the wide kernels give its bits.
void Oversampler::runReference(const double* line, int frames, double* sub) const {
  SplitFactor taps[64];
  for (int n = 0; n < 64; ++n) taps[n] = splitFactor(evenTaps_[n]);
  const Pair centre = Pair::both(kernel_[127]);
  // x_k of the chunk sits at line[2 * (128 + k)]. For frame i the pair of tap n is
  // (x_i, x_(i-1)) for n = 0 and (x_(i+n-128), x_(i-1-n)) otherwise.
  auto at = [line](int j) { return Pair::load(line + 2 * j); };
  for (int i = 0; i < frames; ++i) {
    Pair even = fusedMultiplyAdd(taps[0], at(128 + i) + at(127 + i), Pair::both(0.0));
    Pair odd = Pair::both(0.0);
    for (int n = 1; n < 64; n += 2) {
      odd = fusedMultiplyAdd(taps[n], at(i + n) + at(127 + i - n), odd);
      if (n + 1 < 64) even = fusedMultiplyAdd(taps[n + 1], at(i + n + 1) + at(126 + i - n), even);
    }
    (even + odd).store(sub + 4 * i);
    (centre * at(64 + i)).store(sub + 4 * i + 2);
  }
}

void Oversampler::run(const double* in, int frames, double* sub) {
  if (frames <= 0) return;
  // Copy s at index 2j - 2s holds x_j. Every width keeps all four, so the width can change between chunks.
  for (int s = 0; s < 4; ++s) std::memcpy(lines_[s] + 2 * (kHistory - s), in, sizeof(double) * 2 * frames);
  const double* line = lines_[0];
  if (width_ == Width::TwoLanes) {
    runReference(line, frames, sub);
  } else {
    const int done = width_ == Width::EightLanes ? oversampleAvx512(line, evenTaps_, kernel_[127], frames, sub) : 0;
    oversampleAvx(line, done, evenTaps_, kernel_[127], frames, sub);
  }
  lastLeft_ = sub[4 * (frames - 1)];
  lastRight_ = sub[4 * (frames - 1) + 1];
  // Copy s lacks the oldest s frames of the history, which no aligned load from it reaches.
  for (int s = 0; s < 4; ++s)
    std::memmove(lines_[s], lines_[s] + 2 * frames, sizeof(double) * 2 * (kHistory - s));
}

}  // namespace lindrel
