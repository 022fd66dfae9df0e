// The cases every build's render runs, the same in each: programs and settings, rates, the input
// and the block sizes. The output of a render is the cases in order, each frameCount() x (left, right)
// as little-endian float32, so the outputs of any two renders compare sample by sample.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace render_cases {

// Program indices (0 is program 1): "Energy drink", "Telephone", "Plastic speaker 1", "Radio 3",
// "Pocked radio", "Guitar amp", "Bottle 1", "Strange 2" and "50Hz Odd & Even": every band kind,
// both cut slopes, the limiter, dynamics and saturation modes, output gains, the inverted range
// and very narrow peaks.
inline constexpr int kPrograms[] = {3, 18, 19, 23, 24, 27, 34, 44, 45};
inline constexpr int kAllBandsOn = -1;
inline constexpr int kRates[] = {44100, 96000};
// Frames per case; CROSS_BUILD_FRAMES sets fewer, for runs on emulated processors (the same for
// render and compare).
inline int frameCount() {
  static const int frames = [] {
    const char* set = std::getenv("CROSS_BUILD_FRAMES");
    return set ? std::max(64, std::atoi(set)) : 65536;
  }();
  return frames;
}
// Blocks of changing size, up to the size announced, so the oversampler's chunks vary too.
inline constexpr int kBlocks[] = {512, 173, 1024, 1, 64, 333};
inline constexpr int kMaxBlock = 1024;
inline constexpr int kFat = 4;

struct Case {
  int program;
  bool fat;
  int rate;
};

inline std::vector<Case> cases() {
  std::vector<Case> all;
  for (int rate : kRates)
    for (bool fat : {false, true})
      for (int program : kPrograms) all.push_back({program, fat, rate});
  for (int rate : kRates)
    for (bool fat : {false, true}) all.push_back({kAllBandsOn, fat, rate});
  return all;
}

// Noise in [-0.5, 0.5) from a 32-bit xorshift, 24 bits per sample; three times louder in the last quarter.
inline std::vector<float> noise(std::uint32_t seed) {
  const int frames = frameCount();
  std::vector<float> v(static_cast<size_t>(frames));
  std::uint32_t x = seed;
  for (int i = 0; i < frames; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const float s = static_cast<float>(static_cast<std::int32_t>(x >> 8) - (1 << 23)) * (1.0f / (1 << 24));
    v[static_cast<size_t>(i)] = i >= frames * 3 / 4 ? 3.0f * s : s;
  }
  return v;
}

inline constexpr std::uint32_t kLeftSeed = 0x9E3779B9u;
inline constexpr std::uint32_t kRightSeed = 0x85EBCA6Bu;

// "all bands on": band switches on, both cuts at 24 dB per octave, cut frequencies and gains off
// their defaults; the other knobs stay where "Default" (program 1) has them. Normalised values.
struct Setting {
  int index;
  float value;
};
inline constexpr Setting kAllBandsSettings[] = {
    {8, 1.0f},  {12, 1.0f}, {16, 1.0f},  {20, 1.0f}, {24, 1.0f},  {28, 1.0f}, {32, 1.0f},  {11, 1.0f},
    {35, 1.0f}, {9, 0.3f},  {33, 0.85f}, {15, 0.7f}, {19, 0.35f}, {23, 0.6f}, {27, 0.4f}, {31, 0.65f}};

}  // namespace render_cases
