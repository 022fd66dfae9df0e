#pragma once
// The seven bands' 18 filter sections, their configuration from derived parameter values (the band
// updates) and the response curves the editor draws.

#include "engine/filter_section.h"
#include "engine/parameters.h"

namespace lindrel {

constexpr int kSectionCount = 18;
constexpr int kCurvePoints = 352;

// Section numbers: the cut bands have four (left and right of stage 1, then of stage 2), the others two.
constexpr int kLowCutSections = 0;    // 0 L1, 1 R1, 2 L2, 3 R2
constexpr int kLowShelfSections = 4;  // 4 L, 5 R
constexpr int kLowMidSections = 6;
constexpr int kMiddleSections = 8;
constexpr int kHighMidSections = 10;
constexpr int kHighShelfSections = 12;
constexpr int kHighCutSections = 14;  // 14 L1, 15 R1, 16 L2, 17 R2
constexpr int firstSectionOfBand(int band) { return band == kLowCut ? 0 : band == kHighCut ? 14 : 2 + 2 * band; }
constexpr int sectionCountOfBand(int band) { return band == kLowCut || band == kHighCut ? 4 : 2; }

// Frequency of curve point i: 10^(1 + i * 0.010317863451125158) Hz.
double curveFrequency(int i);
// Points with a value for host rate H: trunc((log10(H / 2) - 1) * 96.91929), at most 352.
int curvePointCount(double processingRate, bool oversampling);

struct BandSettings {
  bool on;
  double freq;   // Hz
  double q;
  double gain;   // dB before Range; cut bands: unused
  int type;      // cut bands: 0 = 12 dB/oct, 1 = 24 dB/oct
};

struct BandContext {
  double processingRate;  // P
  bool oversampling;
  double rangeFactor;     // m
  double outputDb;        // Output level d
};

class BandSet {
 public:
  BandSet();

  void updateLowCut(const BandSettings& s, const BandContext& c) { updateCut(kLowCut, s, c, 0.7142857142857143); }
  void updateLowShelf(const BandSettings& s, const BandContext& c) { updateGainBand(kLowShelf, s, c); }
  void updateLowMid(const BandSettings& s, const BandContext& c) { updateGainBand(kLowMid, s, c); }
  void updateMiddle(const BandSettings& s, const BandContext& c) { updateGainBand(kMiddle, s, c); }
  void updateHighMid(const BandSettings& s, const BandContext& c) { updateGainBand(kHighMid, s, c); }
  void updateHighShelf(const BandSettings& s, const BandContext& c) { updateGainBand(kHighShelf, s, c); }
  void updateHighCut(const BandSettings& s, const BandContext& c) { updateCut(kHighCut, s, c, 1.4); }
  // The update of band b; its curve and the total curve are due again.
  void update(int band, const BandSettings& s, const BandContext& c);
  // Output gain times the product of the switched-on bands' curves; due again.
  void updateTotalCurve(const BandContext& c);
  bool bandOn(int band) const { return bandOn_[band]; }

  // The curves are only drawn: an update marks them due, and they are computed here, when the
  // editor draws, from the sections' last designs. A program change or a save that walks the
  // programs then designs no curve at all.
  void refreshCurves();

  void zeroCurves();

  FilterSection& section(int i) { return sections_[i]; }
  const FilterSection& section(int i) const { return sections_[i]; }

  // Linear magnitude per point, -1.0 where there is no value; kCurvePoints entries each.
  double bandCurves[kBandCount][kCurvePoints];
  double totalCurve[kCurvePoints];

 private:
  void updateCut(int band, const BandSettings& s, const BandContext& c, double stage2Ratio);
  void updateGainBand(int band, const BandSettings& s, const BandContext& c);
  void markBandCurve(int band, const BandSettings& s, const BandContext& c);
  void computeBandCurve(int band);
  void computeTotalCurve();

  // What the due curves are computed from: each band's switch and type and the context of its
  // last update, and the context of the total's.
  struct CurveInputs {
    bool on = false;
    int type = 0;
    BandContext context = {};
  };

  FilterSection sections_[kSectionCount];
  bool bandOn_[kBandCount] = {};
  CurveInputs curveInputs_[kBandCount];
  BandContext totalContext_ = {};
  bool bandCurveDue_[kBandCount] = {};
  bool totalCurveDue_ = false;
};

}  // namespace lindrel
