#pragma once

#include <array>

#include "geometry.h"

// Where the editor places each control on the 640 x 437 background; the art draws around them.
namespace lindrel::art::layout {

constexpr int kWidth = 640;
constexpr int kHeight = 437;
constexpr int kKnobFrames = 51;

constexpr Rect kDisplay{144, 54, 495, 149};
constexpr Rect kLegendLeft{124, 50, 142, 152};
constexpr Rect kLegendRight{497, 50, 517, 152};
constexpr int kLegendFrames = 3;

constexpr Rect kClipLightLeft{260, 383, 271, 394};   // 11 x 11 frames; the editor shows 10 x 10 of them
constexpr Rect kClipLightRight{369, 383, 380, 394};
constexpr Rect kPeakReadoutLeft{244, 402, 286, 414};
constexpr Rect kPeakReadoutRight{353, 402, 395, 414};
constexpr Rect kRocker{300, 378, 342, 400};
constexpr Rect kModeMenu{300, 400, 341, 411};
constexpr Rect kModeLights{294, 412, 340, 418};       // 46 x 6 frames; the editor shows 45 x 5
constexpr int kModeCount = 8;
constexpr Rect kReset{488, 379, 514, 397};
constexpr Rect kLatency{121, 378, 171, 399};
constexpr Rect kPower = rectAt({45, 379}, 28, 20);
constexpr Rect kFat = rectAt({86, 379}, 28, 20);
constexpr Rect kLeft = rectAt({226, 379}, 28, 20);
constexpr Rect kRight = rectAt({389, 379}, 28, 20);
constexpr Rect kRangeKnob = rectAt({537, 75}, 55, 55);
constexpr Rect kOutputKnob = rectAt({564, 370}, 35, 35);
constexpr Rect kAboutClick{34, 88, 108, 168};
constexpr Rect kAboutShown{120, 40, 520, 165};

constexpr int kFieldHeight = 12;
constexpr Rect fieldUnder(Rect knob) { return {knob.left, knob.bottom, knob.right, knob.bottom + kFieldHeight}; }

enum class BandKind { cut, shelfOrPeak };

struct Band {
    const char* caption;
    BandKind kind;
    Point switchAt;
    Point typeAt;          // cut bands only
    int knobX;             // left edge of the Freq and Gain knobs; the Q knob sits 34 to the right
    const char* freqLow;   // scale ends printed beside the knobs
    const char* freqHigh;
    const char* qLow;
    const char* qHigh;
};

constexpr int kBandKnobSize = 35;
constexpr int kFreqKnobTop = 220;
constexpr int kQKnobTop = 261;
constexpr int kGainKnobTop = 302;
constexpr int kQKnobOffset = 34;
constexpr int kSwitchWidth = 26;
constexpr int kSwitchHeight = 19;
constexpr int kTypeWidth = 26;
constexpr int kTypeHeight = 20;

constexpr std::array<Band, 7> kBands{{
    {"LOW CUT", BandKind::cut, {63, 182}, {46, 311}, 40, "10", "20k", "0.35", "1.4"},
    {"LOW SHELF", BandKind::shelfOrPeak, {144, 182}, {}, 122, "20", "2k", "0.35", "1.4"},
    {"LOW MID", BandKind::shelfOrPeak, {226, 182}, {}, 203, "16", "16k", "0.05", "20"},
    {"MID", BandKind::shelfOrPeak, {308, 182}, {}, 285, "20", "20k", "0.05", "20"},
    {"HIGH MID", BandKind::shelfOrPeak, {389, 182}, {}, 367, "24", "24k", "0.05", "20"},
    {"HIGH SHELF", BandKind::shelfOrPeak, {471, 182}, {}, 448, "300", "30k", "0.35", "1.4"},
    {"HIGH CUT", BandKind::cut, {552, 182}, {535, 311}, 530, "10", "30k", "0.35", "1.4"},
}};

constexpr Rect freqKnob(const Band& b) { return rectAt({b.knobX, kFreqKnobTop}, kBandKnobSize, kBandKnobSize); }
constexpr Rect qKnob(const Band& b) { return rectAt({b.knobX + kQKnobOffset, kQKnobTop}, kBandKnobSize, kBandKnobSize); }
constexpr Rect gainKnob(const Band& b) { return rectAt({b.knobX, kGainKnobTop}, kBandKnobSize, kBandKnobSize); }
constexpr Rect bandSwitch(const Band& b) { return rectAt(b.switchAt, kSwitchWidth, kSwitchHeight); }
constexpr Rect typeButton(const Band& b) { return rectAt(b.typeAt, kTypeWidth, kTypeHeight); }

}  // namespace lindrel::art::layout
