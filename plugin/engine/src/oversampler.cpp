#include "engine/oversampler.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>

#include "cpu_features.h"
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
  if (!cpuHasFma()) return;  // which the processor has only with AVX
  width_ = widest >= Width::FourLanes ? Width::FourLanes : widest;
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

namespace {

// Frames i to i + K - 1 side by side, so their adds do not wait on each other's latency.
template <int K>
[[gnu::always_inline]] inline void plainFrames(const double* line, const Pair* taps, Pair centre, int i, double* sub) {
  auto at = [line](int j) { return Pair::load(line + 2 * j); };
  Pair even[K], odd[K];
#pragma GCC unroll 4
  for (int k = 0; k < K; ++k) {
    even[k] = mulAdd(taps[0], at(128 + i + k) + at(127 + i + k), Pair::both(0.0));
    odd[k] = Pair::both(0.0);
  }
#pragma GCC unroll 1
  for (int n = 1; n < 64; n += 2) {
#pragma GCC unroll 4
    for (int k = 0; k < K; ++k) odd[k] = mulAdd(taps[n], at(i + k + n) + at(127 + i + k - n), odd[k]);
    if (n + 1 < 64)
#pragma GCC unroll 4
      for (int k = 0; k < K; ++k)
        even[k] = mulAdd(taps[n + 1], at(i + k + n + 1) + at(126 + i + k - n), even[k]);
  }
#pragma GCC unroll 4
  for (int k = 0; k < K; ++k) {
    (even[k] + odd[k]).store(sub + 4 * (i + k));
    (centre * at(64 + i + k)).store(sub + 4 * (i + k) + 2);
  }
}

// Four frames' sums in flight (eight chains of adds) take a quarter less time than one on x86-64; the
// eight registers of 32-bit x86 hold two. The tap loop stays rolled: unrolled, it runs slower.
#if defined(__x86_64__)
constexpr int kPlainSums = 4;
#else
constexpr int kPlainSums = 2;
#endif

}  // namespace

// Two lanes of plain multiplies and adds (each rounded), the sums in the kernels' order: the path of
// processors without FMA; with AVX, two frames per register first, the same bits. (Builds without SSE2
// have no such processor to serve: there mulAdd fuses.)
void Oversampler::runTwoLanes(const double* line, int frames, double* sub) const {
  Pair taps[64];
  for (int n = 0; n < 64; ++n) taps[n] = Pair::both(evenTaps_[n]);
  const Pair centre = Pair::both(kernel_[127]);
  int i = cpuHasAvx() ? oversampleAvxPlain(line, evenTaps_, kernel_[127], frames, sub) : 0;
  for (; i + kPlainSums <= frames; i += kPlainSums) plainFrames<kPlainSums>(line, taps, centre, i, sub);
  for (; i < frames; ++i) plainFrames<1>(line, taps, centre, i, sub);
}


void Oversampler::run(const double* in, int frames, double* sub) {
  if (frames <= 0) return;
  // Copy s at index 2j - 2s holds x_j. Every width keeps all four, so the width can change between chunks.
  for (int s = 0; s < 4; ++s) std::memcpy(lines_[s] + 2 * (kHistory - s), in, sizeof(double) * 2 * frames);
  const double* line = lines_[0];
  if (width_ == Width::TwoLanes) {
    runTwoLanes(line, frames, sub);
  } else if (width_ == Width::TwoFusedLanes) {
    oversampleFusedPairs(line, 0, evenTaps_, kernel_[127], frames, sub);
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
