#pragma once

#include <cmath>

// The response display's own mappings: entry i of a curve is pixel column i, and a level in dB
// lands on the row the display computes. The grid and the legends are drawn with these.
namespace lindrel::art {

constexpr double kDecadesPerColumn = 0.010317863451125158;
constexpr int kDisplayHeight = 95;

inline double columnOfFrequency(double hz) { return std::log10(hz / 10.0) / kDecadesPerColumn; }

// scale is the factor of the Scale parameter: 0.2, 0.5 or 1.0 (4.8, 12 and 24 dB at the edges).
inline int rowOfDecibels(double db, double scale)
{
    const int t = static_cast<int>(kDisplayHeight * db / (24.0 * scale) * 0.5);
    int row = kDisplayHeight / 2 - t;
    if (row < -10) row = -10;
    if (row > kDisplayHeight + 10) row = kDisplayHeight + 10;
    return row;
}

}  // namespace lindrel::art
