// The editor's colours as plain red, green, blue triples, so portable code and tests can use them
// without the kit; kit_colors.h turns them into kit colours.
#pragma once

#include <array>
#include <cstdint>

namespace lindrel::editor {

struct PaletteColor {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  friend constexpr bool operator==(const PaletteColor&, const PaletteColor&) = default;
};

inline constexpr PaletteColor kTextColor{75, 75, 90};
inline constexpr PaletteColor kFieldColor{237, 235, 213};
inline constexpr PaletteColor kRangeUnityColor{0, 175, 0};
inline constexpr PaletteColor kRangeInvertedColor{55, 55, 220};
inline constexpr PaletteColor kRangeZeroColor{180, 0, 0};
inline constexpr PaletteColor kRangeOtherColor{90, 90, 100};
inline constexpr PaletteColor kPeakOverColor{200, 80, 80};
inline constexpr PaletteColor kCurveHaloColor{130, 130, 150};
inline constexpr PaletteColor kCurveShadeColor{110, 110, 125};
inline constexpr PaletteColor kCurveColor{0, 0, 0};

// LowCut to HighCut.
inline constexpr std::array<PaletteColor, 7> kBandColors{{
    {200, 110, 20},
    {170, 140, 50},
    {140, 170, 80},
    {110, 200, 110},
    {80, 170, 140},
    {50, 140, 180},
    {20, 110, 200},
}};

}  // namespace lindrel::editor
