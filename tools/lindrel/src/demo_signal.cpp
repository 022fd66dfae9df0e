/*
 * Builds the demonstration signal by appending noise, silence and sweep to both channels in turn,
 * so each part starts where the last one ended. The noise is first generated whole, because its
 * level must be measured before it can be scaled; the silence and the sweep are written directly.
 * Fixed seeds make the result repeatable.
 */
#include "demo_signal.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace lindrel::tool {
namespace {

// White noise through a fixed 1/f filter (a sum of one-pole sections, after P. Kellet).
class PinkNoise {
 public:
  explicit PinkNoise(unsigned seed) : random_(seed) {}
  double next() {
    const double white = uniform_(random_);
    b0_ = 0.99886 * b0_ + white * 0.0555179;
    b1_ = 0.99332 * b1_ + white * 0.0750759;
    b2_ = 0.96900 * b2_ + white * 0.1538520;
    b3_ = 0.86650 * b3_ + white * 0.3104856;
    b4_ = 0.55000 * b4_ + white * 0.5329522;
    b5_ = -0.7616 * b5_ - white * 0.0168980;
    // b6_ is read here before it is updated below, so it adds the previous white sample. Swapping
    // the two statements would remove that one-sample delay and change the spectrum.
    const double pink = b0_ + b1_ + b2_ + b3_ + b4_ + b5_ + b6_ + white * 0.5362;
    b6_ = white * 0.115926;
    return pink;
  }

 private:
  std::mt19937 random_;
  std::uniform_real_distribution<double> uniform_{-1.0, 1.0};
  double b0_ = 0, b1_ = 0, b2_ = 0, b3_ = 0, b4_ = 0, b5_ = 0, b6_ = 0;
};

// A raised-cosine gain based on the distance to the nearer end: 0 at the first and last frame, 1
// from fadeLength frames inwards. With a fade of 480 frames, frame 240 gets 0.5. A fade length of
// 0 gives 1 throughout and never reaches the division.
double fade(int64_t i, int64_t length, int64_t fadeLength) {
  const int64_t edge = std::min(i, length - 1 - i);
  return edge >= fadeLength ? 1.0 : 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(edge) / static_cast<double>(fadeLength));
}

}  // namespace

StereoSignal makeDemoSignal(int sampleRate) {
  const double rate = sampleRate;
  const auto noiseLength = static_cast<int64_t>(3.0 * rate);
  const auto gapLength = static_cast<int64_t>(0.5 * rate);
  const auto sweepLength = static_cast<int64_t>(6.0 * rate);
  const auto fadeLength = static_cast<int64_t>(0.01 * rate);
  StereoSignal signal;
  signal.left.reserve(static_cast<size_t>(noiseLength + gapLength + sweepLength));
  signal.right.reserve(signal.left.capacity());

  // Different seeds keep the two channels independent; equal seeds would give mono noise.
  PinkNoise leftNoise(1), rightNoise(2);
  std::vector<double> left(static_cast<size_t>(noiseLength)), right(left.size());
  double power = 0.0;
  for (size_t i = 0; i < left.size(); ++i) {
    left[i] = leftNoise.next();
    right[i] = rightNoise.next();
    power += left[i] * left[i] + right[i] * right[i];
  }
  // Divides the target level, -18 dB or about 0.126, by the RMS over both channels. A measured RMS
  // of 0.5 gives a gain of about 0.252. One gain for both channels keeps their balance.
  const double gain = std::pow(10.0, -18.0 / 20.0) / std::sqrt(power / (2.0 * static_cast<double>(left.size())));
  for (int64_t i = 0; i < noiseLength; ++i) {
    const double shape = gain * fade(i, noiseLength, fadeLength);
    signal.left.push_back(static_cast<float>(left[static_cast<size_t>(i)] * shape));
    signal.right.push_back(static_cast<float>(right[static_cast<size_t>(i)] * shape));
  }
  signal.left.insert(signal.left.end(), static_cast<size_t>(gapLength), 0.0f);
  signal.right.insert(signal.right.end(), static_cast<size_t>(gapLength), 0.0f);

  // Exponential sweep: the phase is the integral of f0 * (f1/f0)^(t/T).
  const double f0 = 20.0, f1 = 20000.0, duration = static_cast<double>(sweepLength) / rate;
  const double k = std::log(f1 / f0);
  const double amplitude = std::pow(10.0, -12.0 / 20.0);
  for (int64_t i = 0; i < sweepLength; ++i) {
    const double t = static_cast<double>(i) / rate;
    // The phase starts at 0 and its slope gives the frequency 20 * exp(k * t / T). Halfway, at 3
    // s, that is 20 * sqrt(1000), about 632 Hz.
    const double phase = 2.0 * M_PI * f0 * duration / k * (std::exp(t / duration * k) - 1.0);
    const auto sample = static_cast<float>(amplitude * fade(i, sweepLength, fadeLength) * std::sin(phase));
    signal.left.push_back(sample);
    signal.right.push_back(sample);
  }
  return signal;
}

}  // namespace lindrel::tool
