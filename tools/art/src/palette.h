/*
 * Gathers the colours the art is drawn with as compile-time constants: text, field, peak-over and
 * band colours are converted from the editor's palette, the rest are set here. An Rgb holds plain
 * int channels in the 0 to 255 range, and mix blends two of them.
 */
#pragma once

#include <array>
#include <cstddef>

#include "editor_palette.h"

namespace lindrel::art {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// Blends channel by channel: t 0 gives a, t 1 gives b. The cast truncates, so the added 0.5 rounds
// non-negative results to the nearest step: 0 to 255 at t 0.5 gives 127.5 + 0.5 = 128.
constexpr Rgb mix(Rgb a, Rgb b, double t)
{
    return {static_cast<int>(a.r + (b.r - a.r) * t + 0.5), static_cast<int>(a.g + (b.g - a.g) * t + 0.5),
            static_cast<int>(a.b + (b.b - a.b) * t + 0.5)};
}

// The editor's own colours, so the art and the drawn controls agree.
constexpr Rgb fromPalette(editor::PaletteColor c) { return {c.red, c.green, c.blue}; }
constexpr Rgb kTextColor = fromPalette(editor::kTextColor);
constexpr Rgb kFieldColor = fromPalette(editor::kFieldColor);
constexpr Rgb kPeakOverColor = fromPalette(editor::kPeakOverColor);
// Takes seven entries in the editor's order. The copy runs at compile time, so a shorter source
// array would not build.
constexpr std::array<Rgb, 7> kBandColors = [] {
    std::array<Rgb, 7> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = fromPalette(editor::kBandColors[i]);
    return colours;
}();

// The panel's own colours.
constexpr Rgb kPanel{206, 205, 198};
constexpr Rgb kPanelEdgeLight{228, 227, 221};
constexpr Rgb kPanelEdgeDark{168, 167, 160};
constexpr Rgb kCaption{52, 54, 62};
constexpr Rgb kScaleText{84, 85, 95};
constexpr Rgb kTick{112, 112, 120};
constexpr Rgb kHeader{40, 42, 48};
constexpr Rgb kHeaderText{236, 234, 226};
constexpr Rgb kHeaderMuted{150, 151, 158};

constexpr Rgb kDisplayBack{243, 242, 233};
constexpr Rgb kDisplayFrame{74, 76, 86};
constexpr Rgb kGridMinor{224, 223, 211};
constexpr Rgb kGridMajor{204, 203, 190};
constexpr Rgb kGridZero{165, 165, 156};

constexpr Rgb kKeyTop{78, 80, 88};
constexpr Rgb kKeyBottom{46, 48, 54};
constexpr Rgb kKeyOutline{28, 29, 33};
constexpr Rgb kKeyGlyph{168, 169, 176};
constexpr Rgb kLit{255, 184, 64};
constexpr Rgb kLedOff{74, 66, 58};
constexpr Rgb kClipNow{255, 64, 40};
constexpr Rgb kClipEarlier{140, 40, 30};
constexpr Rgb kClipOff{60, 44, 43};

}  // namespace lindrel::art
