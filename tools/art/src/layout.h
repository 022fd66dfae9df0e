#pragma once

#include <array>

#include "geometry.h"
#include "panel_layout.h"

// Where the editor places each control (plugin/editor/panel_layout.h), with what only the art
// needs: the frames it draws around controls the editor shows smaller, and the captions and scale
// ends printed on the panel.
namespace lindrel::art::layout {

namespace panel = lindrel::editor::layout;

using panel::kWidth;
using panel::kHeight;
using panel::kKnobFrames;
using panel::kDisplay;
using panel::kLegendLeft;
using panel::kLegendRight;
using panel::kLegendFrames;
using panel::kPeakReadoutLeft;
using panel::kPeakReadoutRight;
using panel::kRocker;
using panel::kModeMenu;
using panel::kModeCount;
using panel::kReset;
using panel::kPower;
using panel::kFat;
using panel::kLeft;
using panel::kRight;
using panel::kRangeKnob;
using panel::kOutputKnob;
using panel::kAboutClick;
using panel::kAboutShown;
using panel::kFieldHeight;
using panel::fieldUnder;
using panel::kBandFieldFrameInset;

// The pictures' frames: the clip lights' 11 x 11 and the mode lights' 46 x 6 around the 10 x 10
// and 45 x 5 the editor shows; the latency well around both readouts.
constexpr Rect kClipLightLeft = rectAt({panel::kClipLightLeft.left, panel::kClipLightLeft.top},
                                       panel::kClipLightFrameSide, panel::kClipLightFrameSide);
constexpr Rect kClipLightRight = rectAt({panel::kClipLightRight.left, panel::kClipLightRight.top},
                                        panel::kClipLightFrameSide, panel::kClipLightFrameSide);
constexpr Rect kModeLights = rectAt({panel::kModeLights.left, panel::kModeLights.top}, panel::kModeLightsFrameWidth,
                                    panel::kModeLightsFrameHeight);
constexpr Rect kLatency{panel::kLatencyMs.left, panel::kLatencyMs.top, panel::kLatencySamples.right,
                        panel::kLatencySamples.bottom};

enum class BandKind { cut, shelfOrPeak };

struct Band {
    const char* caption;
    BandKind kind;
    Point switchAt;
    Point typeAt;          // cut bands only
    int knobX;             // left edge of the Freq and Gain knobs; the Q knob sits to the right
    const char* freqLow;   // scale ends printed beside the knobs
    const char* freqHigh;
    const char* qLow;
    const char* qHigh;
};

constexpr Band band(int index, const char* caption, const char* freqLow, const char* freqHigh, const char* qLow,
                    const char* qHigh) {
    const panel::Band& place = panel::kBands[static_cast<std::size_t>(index)];
    return {caption, panel::hasTypeButton(place) ? BandKind::cut : BandKind::shelfOrPeak,
            place.switchAt, place.typeAt, place.knobX, freqLow, freqHigh, qLow, qHigh};
}

constexpr std::array<Band, 7> kBands{{
    band(0, "LOW CUT", "10", "20k", "0.35", "1.4"),
    band(1, "LOW SHELF", "20", "2k", "0.35", "1.4"),
    band(2, "LOW MID", "16", "16k", "0.05", "20"),
    band(3, "MID", "20", "20k", "0.05", "20"),
    band(4, "HIGH MID", "24", "24k", "0.05", "20"),
    band(5, "HIGH SHELF", "300", "30k", "0.35", "1.4"),
    band(6, "HIGH CUT", "10", "30k", "0.35", "1.4"),
}};

constexpr Rect freqKnob(const Band& b) {
    return rectAt({b.knobX, panel::kFreqKnobTop}, panel::kBandKnobSide, panel::kBandKnobSide);
}
constexpr Rect qKnob(const Band& b) {
    return rectAt({b.knobX + panel::kQKnobOffset, panel::kQKnobTop}, panel::kBandKnobSide, panel::kBandKnobSide);
}
constexpr Rect gainKnob(const Band& b) {
    return rectAt({b.knobX, panel::kGainKnobTop}, panel::kBandKnobSide, panel::kBandKnobSide);
}
constexpr Rect bandSwitch(const Band& b) { return rectAt(b.switchAt, panel::kSwitchWidth, panel::kSwitchHeight); }
constexpr Rect typeButton(const Band& b) { return rectAt(b.typeAt, panel::kTypeWidth, panel::kTypeHeight); }

}  // namespace lindrel::art::layout
