// Where the editor places each control on its 640 x 437 background, and which picture each one
// shows: the one layout of the editor window, the editor bench and the art tool. Plain numbers,
// no kit type, so every one of them can include it.
#pragma once

#include <array>

#include "engine/parameters.h"

namespace lindrel::editor::layout {

// Pixel rectangle with exclusive right and bottom edges, as the kit uses them.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr double centreX() const { return (left + right) * 0.5; }
  constexpr double centreY() const { return (top + bottom) * 0.5; }
};

struct Point {
  int x = 0;
  int y = 0;
};

constexpr Rect rectAt(Point topLeft, int width, int height) {
  return {topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height};
}

constexpr int kWidth = 640;
constexpr int kHeight = 437;

// Pictures (resource numbers).
constexpr int kBackgroundBitmap = 11500;
constexpr int kPowerBitmap = 11510;
constexpr int kFatBitmap = 11511;
constexpr int kLeftBitmap = 11512;
constexpr int kRightBitmap = 11513;
constexpr int kRockerBitmap = 11514;
constexpr int kModeLightsBitmap = 11515;
constexpr int kResetBitmap = 11518;
constexpr int kClipLightLeftBitmap = 11520;
constexpr int kClipLightRightBitmap = 11521;
constexpr int kLegendLeftBitmap = 11532;
constexpr int kLegendRightBitmap = 11533;
constexpr int kRangeKnobBitmap = 11561;
constexpr int kOutputKnobBitmap = 11562;
constexpr int kAboutBitmap = 11580;

constexpr int kKnobFrames = 51;
constexpr int kLegendFrames = 3;
constexpr int kModeCount = 8;
constexpr int kRockerFrameHeight = 22;
constexpr int kResetFrameHeight = 18;

// The global controls.
constexpr Rect kDisplay{144, 54, 495, 149};
constexpr Rect kLegendLeft{124, 50, 142, 152};
constexpr Rect kLegendRight{497, 50, 517, 152};
constexpr Rect kClipLightLeft{260, 383, 270, 393};  // 10 x 10 of the picture's 11 x 11 frames
constexpr Rect kClipLightRight{369, 383, 379, 393};
constexpr int kClipLightFrameSide = 11;
constexpr Rect kPeakReadoutLeft{244, 402, 286, 414};
constexpr Rect kPeakReadoutRight{353, 402, 395, 414};
constexpr Rect kRocker{300, 378, 342, 400};
constexpr Rect kModeMenu{300, 400, 341, 411};
constexpr Rect kModeLights{294, 412, 339, 417};  // 45 x 5 of the picture's 46 x 6 frames
constexpr int kModeLightsFrameWidth = 46;
constexpr int kModeLightsFrameHeight = 6;
constexpr Rect kReset{488, 379, 514, 397};
constexpr Rect kLatencyMs{121, 378, 171, 388};
constexpr Rect kLatencySamples{121, 389, 171, 399};
constexpr Rect kLatencyClick{121, 378, 170, 399};
constexpr int kButtonWidth = 28;
constexpr int kButtonHeight = 20;
constexpr Rect kPower = rectAt({45, 379}, kButtonWidth, kButtonHeight);
constexpr Rect kFat = rectAt({86, 379}, kButtonWidth, kButtonHeight);
constexpr Rect kLeft = rectAt({226, 379}, kButtonWidth, kButtonHeight);
constexpr Rect kRight = rectAt({389, 379}, kButtonWidth, kButtonHeight);
constexpr int kRangeKnobSide = 55;
constexpr int kBandKnobSide = 35;
constexpr Rect kRangeKnob = rectAt({537, 75}, kRangeKnobSide, kRangeKnobSide);
constexpr Rect kOutputKnob = rectAt({564, 370}, kBandKnobSide, kBandKnobSide);
constexpr Rect kAboutClick{34, 88, 108, 168};
constexpr Rect kAboutShown{120, 40, 520, 165};

// The value field under a knob.
constexpr int kFieldHeight = 12;
constexpr Rect fieldUnder(Rect knob) { return {knob.left, knob.bottom, knob.right, knob.bottom + kFieldHeight}; }
// The picture frames a band knob's field one pixel inside its rectangle on the left and right:
// the next knob of the band overlaps the field's outer columns.
constexpr int kBandFieldFrameInset = 1;
constexpr int kRangeFieldTag = 47;
constexpr int kOutputFieldTag = 48;

// The bands, in panel order: a switch, a type button on the cut bands, and up to three knobs
// (Freq, Q, Gain), each with its field.
constexpr int kSwitchWidth = 26;
constexpr int kSwitchHeight = 19;
constexpr int kTypeWidth = 26;
constexpr int kTypeHeight = 20;
constexpr int kFreqKnobTop = 220;
constexpr int kQKnobTop = 261;
constexpr int kGainKnobTop = 302;
constexpr int kQKnobOffset = 34;  // the Q knob sits this far right of the Freq and Gain knobs

struct BandKnob {
  int parameter;  // -1: no such knob
  int fieldTag;
  float defaultValue;
};

struct Band {
  int switchParameter;
  Point switchAt;
  int switchBitmap;
  int typeParameter;  // -1: no type button
  Point typeAt;
  int typeBitmap;
  int knobBitmap;
  int knobX;  // left edge of the Freq and Gain knobs
  BandKnob knobs[3];  // Freq, Q, Gain
};

constexpr std::array<Band, kBandCount> kBands{{
    {kLowCutSwitch, {63, 182}, 11540, kLowCutType, {46, 311}, 11542, 11541, 40,
     {{kLowCutFreq, 49, 0.0f}, {kLowCutQ, 50, 0.5f}, {-1, -1, 0.5f}}},
    {kLowShelfSwitch, {144, 182}, 11543, -1, {}, 0, 11544, 122,
     {{kLowShelfFreq, 51, 0.5f}, {kLowShelfQ, 52, 0.5f}, {kLowShelfGain, 53, 0.5f}}},
    {kLowMidSwitch, {226, 182}, 11546, -1, {}, 0, 11547, 203,
     {{kLowMidFreq, 54, 0.5f}, {kLowMidQ, 55, 0.5f}, {kLowMidGain, 56, 0.5f}}},
    {kMiddleSwitch, {308, 182}, 11548, -1, {}, 0, 11549, 285,
     {{kMiddleFreq, 57, 0.5f}, {kMiddleQ, 58, 0.5f}, {kMiddleGain, 59, 0.5f}}},
    {kHighMidSwitch, {389, 182}, 11550, -1, {}, 0, 11551, 367,
     {{kHighMidFreq, 60, 0.5f}, {kHighMidQ, 61, 0.5f}, {kHighMidGain, 62, 0.5f}}},
    {kHighShelfSwitch, {471, 182}, 11552, -1, {}, 0, 11553, 448,
     {{kHighShelfFreq, 63, 0.5f}, {kHighShelfQ, 64, 0.5f}, {kHighShelfGain, 65, 0.5f}}},
    {kHighCutSwitch, {552, 182}, 11554, kHighCutType, {535, 311}, 11556, 11555, 530,
     {{kHighCutFreq, 66, 1.0f}, {kHighCutQ, 67, 0.5f}, {-1, -1, 0.5f}}},
}};

constexpr bool hasTypeButton(const Band& b) { return b.typeParameter >= 0; }
constexpr Rect bandSwitch(const Band& b) { return rectAt(b.switchAt, kSwitchWidth, kSwitchHeight); }
constexpr Rect typeButton(const Band& b) { return rectAt(b.typeAt, kTypeWidth, kTypeHeight); }
constexpr Rect freqKnob(const Band& b) { return rectAt({b.knobX, kFreqKnobTop}, kBandKnobSide, kBandKnobSide); }
constexpr Rect qKnob(const Band& b) { return rectAt({b.knobX + kQKnobOffset, kQKnobTop}, kBandKnobSide, kBandKnobSide); }
constexpr Rect gainKnob(const Band& b) { return rectAt({b.knobX, kGainKnobTop}, kBandKnobSide, kBandKnobSide); }
// Knob k of a band: 0 Freq, 1 Q, 2 Gain.
constexpr Rect bandKnob(const Band& b, int k) { return k == 0 ? freqKnob(b) : k == 1 ? qKnob(b) : gainKnob(b); }

}  // namespace lindrel::editor::layout
