/*
 * Tunes a set of filter sections band by band and derives magnitude curves from their designs.
 * Updating a band passes its settings to its sections and marks its curve and the total as due;
 * refreshCurves later computes only what is due, bands first because the total multiplies them.
 * Each band's curve uses the context of that band's own last update, so a new processing rate must
 * be sent to every band. Points are evenly spaced in log frequency, and -1 marks one without a
 * value.
 */
#include "engine/band_set.h"

#include <cmath>

namespace lindrel {
namespace {

// The curves' own rounded pi and 2 pi, as designed: they fix where each point lands and which
// points count as above Nyquist; the committed pictures rely on them. Not to be made exact.
constexpr double kCurvePi = 3.1415;
constexpr double kCurveTwoPi = 6.283;

FilterSection makeSection(FilterType type) { return FilterSection(44100.0, type, 1000.0, 1.0, 0.0); }

}  // namespace

double curveFrequency(int i) { return std::pow(10.0, 1.0 + i * 0.010317863451125158); }

// The factor 96.91929 inverts the step in curveFrequency, so this counts the points below Nyquist,
// or below half of it when oversampling. 44100 Hz plain and 88200 Hz oversampled both end at 22050
// Hz and give 324 before the cap.
int curvePointCount(double processingRate, bool oversampling) {
  const double nyquist = oversampling ? processingRate / 4.0 : processingRate / 2.0;
  const int count = static_cast<int>(std::trunc((std::log10(nyquist) - 1.0) * 96.91929));
  if (count > kCurvePoints) return kCurvePoints;
  return count < 0 ? 0 : count;
}

// The order must match firstSectionOfBand: four sections for each cut, two for every other band.
// Types are fixed here; updateCut and updateGainBand change only rate, frequency, Q and gain.
BandSet::BandSet()
    : sections_{makeSection(FilterType::HighPass),  makeSection(FilterType::HighPass),
                makeSection(FilterType::HighPass),  makeSection(FilterType::HighPass),
                makeSection(FilterType::LowShelf),  makeSection(FilterType::LowShelf),
                makeSection(FilterType::Peak),      makeSection(FilterType::Peak),
                makeSection(FilterType::Peak),      makeSection(FilterType::Peak),
                makeSection(FilterType::Peak),      makeSection(FilterType::Peak),
                makeSection(FilterType::HighShelf), makeSection(FilterType::HighShelf),
                makeSection(FilterType::LowPass),   makeSection(FilterType::LowPass),
                makeSection(FilterType::LowPass),   makeSection(FilterType::LowPass)} {
  zeroCurves();
}

void BandSet::zeroCurves() {
  for (auto& curve : bandCurves)
    for (double& v : curve) v = 0.0;
  for (double& v : totalCurve) v = 0.0;
  // Pending work is dropped too, or the next refreshCurves would overwrite the zeros.
  for (bool& due : bandCurveDue_) due = false;
  totalCurveDue_ = false;
}

void BandSet::update(int band, const BandSettings& s, const BandContext& c) {
  switch (band) {
    case kLowCut: updateLowCut(s, c); break;
    case kLowShelf: updateLowShelf(s, c); break;
    case kLowMid: updateLowMid(s, c); break;
    case kMiddle: updateMiddle(s, c); break;
    case kHighMid: updateHighMid(s, c); break;
    case kHighShelf: updateHighShelf(s, c); break;
    case kHighCut: updateHighCut(s, c); break;
    default: break;
  }
}

void BandSet::updateCut(int band, const BandSettings& s, const BandContext& c, double stage2Ratio) {
  FilterSection* sec = &sections_[firstSectionOfBand(band)];
  for (int i = 0; i < 4; ++i) sec[i].setRate(c.processingRate);
  // The fifth root makes the second stage's Q move far less than the first's: 0.7071 stays about
  // 0.7071, while 1.414 gives only about 0.812.
  const double q2 = std::pow(s.q * 1.4142271248762552, 0.2) * 0.7071;
  for (int i = 0; i < 2; ++i) {
    sec[i].setQ(s.q);
    sec[i].setFrequency(s.freq);
  }
  for (int i = 2; i < 4; ++i) {
    sec[i].setQ(q2);
    sec[i].setFrequency(s.freq * stage2Ratio);
  }
  markBandCurve(band, s, c);
}

void BandSet::updateGainBand(int band, const BandSettings& s, const BandContext& c) {
  FilterSection* sec = &sections_[firstSectionOfBand(band)];
  for (int i = 0; i < 2; ++i) {
    sec[i].setRate(c.processingRate);
    sec[i].setFrequency(s.freq);
    sec[i].setQ(s.q);
    sec[i].setGain(s.gain * c.rangeFactor);
  }
  markBandCurve(band, s, c);
}

void BandSet::markBandCurve(int band, const BandSettings& s, const BandContext& c) {
  bandOn_[band] = s.on;
  curveInputs_[band] = {s.on, s.type, c};
  bandCurveDue_[band] = true;
  updateTotalCurve(c);
}

void BandSet::refreshCurves() {
  for (int b = 0; b < kBandCount; ++b) {
    if (!bandCurveDue_[b]) continue;
    bandCurveDue_[b] = false;
    computeBandCurve(b);
  }
  if (totalCurveDue_) {
    totalCurveDue_ = false;
    computeTotalCurve();
  }
}

void BandSet::computeBandCurve(int band) {
  const BandContext& c = curveInputs_[band].context;
  const bool on = curveInputs_[band].on;
  double* curve = bandCurves[band];
  const int count = curvePointCount(c.processingRate, c.oversampling);
  for (int i = count; i < kCurvePoints; ++i) curve[i] = -1.0;
  // Half the range when oversampling, 1.57075 instead of 3.1415, which is the same boundary
  // curvePointCount uses.
  const double limit = kCurvePi / (1.0 + (c.oversampling ? 1.0 : 0.0));
  const FilterSection& first = sections_[firstSectionOfBand(band)];
  const bool cut = band == kLowCut || band == kHighCut;
  // updateCut tunes the second stage for either type, but it enters the curve only for type 1. One
  // section per stage is enough, as both of a pair get the same settings.
  const bool twoStages = cut && curveInputs_[band].type == 1;
  const FilterSection* second = twoStages ? &sections_[firstSectionOfBand(band) + 2] : nullptr;
  for (int i = 0; i < count; ++i) {
    const double w = kCurveTwoPi * curveFrequency(i) / c.processingRate;
    if (w > limit) {
      curve[i] = -1.0;
      continue;
    }
    double m = first.magnitudeAt(w);
    if (second) m *= second->magnitudeAt(w);
    curve[i] = m;
  }
  if (!on)
    for (int i = 0; i < count; ++i) curve[i] = -1.0;
}

void BandSet::updateTotalCurve(const BandContext& c) {
  totalContext_ = c;
  totalCurveDue_ = true;
}

void BandSet::computeTotalCurve() {
  const BandContext& c = totalContext_;
  const double g = std::pow(2.0, c.outputDb / 6.0);
  const int count = curvePointCount(c.processingRate, c.oversampling);
  for (int i = 0; i < count; ++i) {
    // A band that is off holds -1 at every point, so it must be skipped. With all bands off the
    // total is flat at g, 2 for 6 dB of output.
    double product = 1.0;
    for (int b = 0; b < kBandCount; ++b)
      if (bandOn_[b]) product *= bandCurves[b][i];
    totalCurve[i] = g * product;
  }
  for (int i = count; i < kCurvePoints; ++i) totalCurve[i] = -1.0;
}

}  // namespace lindrel
