#pragma once

#include <vector>

namespace lindrel::tool {

// `count` frequencies from `low` to `high`, evenly spaced on a log axis.
std::vector<double> logSpacedFrequencies(double low, double high, int count);

// The magnitude in dB, at each of `frequencies`, of the system whose response to an impulse of
// height `impulseAmplitude` is `impulseResponse`. The response is zero-padded so that the bins
// lie at most 1 Hz apart, and the magnitude is interpolated between the two nearest bins.
std::vector<double> magnitudeResponseDb(const std::vector<float>& impulseResponse, double impulseAmplitude,
                                        double sampleRate, const std::vector<double>& frequencies);

}  // namespace lindrel::tool
