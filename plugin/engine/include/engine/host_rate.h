#pragma once
// The range of host sampling rates the engine takes as given; anything else counts as 44100 Hz.

namespace lindrel {

inline constexpr double kLowestHostRate = 20000.0;
inline constexpr double kHighestHostRate = 200000.0;
inline constexpr double kFallbackHostRate = 44100.0;

// Written so that a rate that is no number fails the range test too (every comparison with NaN is false).
constexpr bool hostRateUsable(double rate) { return rate >= kLowestHostRate && rate <= kHighestHostRate; }

constexpr double validatedRate(double rate) { return hostRateUsable(rate) ? rate : kFallbackHostRate; }

}  // namespace lindrel
