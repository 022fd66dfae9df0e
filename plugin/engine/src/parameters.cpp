#include "engine/parameters.h"

#include <cmath>
#include <cstring>

namespace lindrel {
namespace {

constexpr double kTwoRootTwo = 2.8284271247461903;  // 2 sqrt 2

// A fractional power of a negative number is not real: such v derive from 0.
double fractionalPower(double v, double exponent) { return v < 0.0 ? 0.0 : std::pow(v, exponent); }

const double kLowShelfSkew = skewExponent(20.0, 100.0, 100.0);
const double kLowMidSkew = skewExponent(16.0, 1000.0, 250.0);
const double kMiddleSkew = skewExponent(20.0, 1000.0, 1000.0);
const double kHighMidSkew = skewExponent(24.0, 1000.0, 4000.0);
const double kHighShelfSkew = skewExponent(300.0, 100.0, 10000.0);

const char* const kNames[kParameterCount] = {
    "Power",   "ResetAll", "Left", "Right",   "FAT",     "Range", "LimSat", "Output",
    "LowCut",  "Freq",     "Q",    "FltType", "LowShlf", "Freq",  "Q",      "Gain",
    "LowMid",  "Freq",     "Q",    "Gain",    "Middle",  "Freq",  "Q",      "Gain",
    "HighMid", "Freq",     "Q",    "Gain",    "HghShlf", "Freq",  "Q",      "Gain",
    "HighCut", "Freq",     "Q",    "FltType", "Scale"};

const double kBlankValues[kParameterCount] = {
    1.0, 0.0, 1.0, 1.0, 1.0, 0.8333333, 0.0, 0.5,  // globals (ResetAll has none)
    0.0, 0.0, 0.5, 0.0,                            // LowCut
    0.0, 0.5, 0.5, 0.5,                            // LowShlf
    0.0, 0.5, 0.5, 0.5,                            // LowMid
    0.0, 0.5, 0.5, 0.5,                            // Middle
    0.0, 0.5, 0.5, 0.5,                            // HighMid
    0.0, 0.5, 0.5, 0.5,                            // HghShlf
    0.0, 1.0, 0.5, 0.0,                            // HighCut
    0.5};

}  // namespace

double skewExponent(double base, double span, double mid) {
  return std::log(std::log(mid / base) / std::log(span)) / std::log(0.5);
}

double blankRecordValue(int index) {
  return index >= 0 && index < kParameterCount ? static_cast<double>(static_cast<float>(kBlankValues[index])) : 0.0;
}

bool switchOn(double v) { return v >= 0.5; }
int bandSwitchOn(double v) { return static_cast<int>(std::trunc(v + 0.5)); }
double rangeFactor(double v) { return 3.0 * v - 1.5; }

double clampLimSat(double v) {
  if (v >= 1.0) return 0.875;
  if (v < 0.0) return 0.0;
  return v;
}

int limSatMode(double clampedV) { return static_cast<int>(std::trunc(8.0 * clampedV)); }

double squareLawDecibels(double v) {
  if (v >= 0.5) {
    const double t = 2.0 * v - 1.0;
    return 24.0 * t * t;
  }
  const double t = 1.0 - 2.0 * v;
  return -24.0 * t * t;
}

double outputGainFactor(double v) { return std::pow(2.0, squareLawDecibels(v) / 6.0); }
double lowCutFrequency(double v) { return 10.0 * std::pow(2000.0, v); }
double highCutFrequency(double v) { return 10.0 * std::pow(3000.0, v); }
double cutQ(double v) { return std::pow(4.0, v) / kTwoRootTwo; }
double shelfQ(double v) { return std::pow(4.0, v * v) / kTwoRootTwo; }
double lowShelfFrequency(double v) { return 20.0 * std::pow(100.0, fractionalPower(v, kLowShelfSkew)); }
double lowMidFrequency(double v) { return 16.0 * std::pow(1000.0, fractionalPower(v, kLowMidSkew)); }
double middleFrequency(double v) { return 20.0 * std::pow(1000.0, fractionalPower(v, kMiddleSkew)); }
double highMidFrequency(double v) { return 24.0 * std::pow(1000.0, fractionalPower(v, kHighMidSkew)); }
double highShelfFrequency(double v) { return 300.0 * std::pow(100.0, fractionalPower(v, kHighShelfSkew)); }
double lowMidQ(double v) { return 0.05 * std::pow(400.0, fractionalPower(v, 1.5166975499078317)); }
double middleQ(double v) { return 0.05 * std::pow(400.0, fractionalPower(v, 1.8665548234950293)); }

double scaleFactor(double v) {
  if (v < 0.01) return 0.2;
  if (v < 0.51) return 0.5;
  return 1.0;
}

double derivedValue(int index, double v) {
  switch (index) {
    case kPower: case kLeft: case kRight: return switchOn(v) ? 1.0 : 0.0;
    case kResetAll: case kFat: return 0.0;
    case kRange: return rangeFactor(v);
    case kLimSat: return limSatMode(clampLimSat(v));
    case kOutput: return outputGainFactor(v);
    case kLowCutSwitch: case kLowShelfSwitch: case kLowMidSwitch: case kMiddleSwitch:
    case kHighMidSwitch: case kHighShelfSwitch: case kHighCutSwitch:
    case kLowCutType: case kHighCutType: return bandSwitchOn(v);
    case kLowCutFreq: return lowCutFrequency(v);
    case kHighCutFreq: return highCutFrequency(v);
    case kLowCutQ: case kHighCutQ: return cutQ(v);
    case kLowShelfQ: case kHighShelfQ: return shelfQ(v);
    case kLowShelfFreq: return lowShelfFrequency(v);
    case kLowMidFreq: return lowMidFrequency(v);
    case kMiddleFreq: return middleFrequency(v);
    case kHighMidFreq: return highMidFrequency(v);
    case kHighShelfFreq: return highShelfFrequency(v);
    case kLowMidQ: case kHighMidQ: return lowMidQ(v);
    case kMiddleQ: return middleQ(v);
    case kLowShelfGain: case kLowMidGain: case kMiddleGain: case kHighMidGain: case kHighShelfGain:
      return squareLawDecibels(v);
    case kScale: return scaleFactor(v);
    default: return 0.0;
  }
}

const char* parameterName(int index) { return index >= 0 && index < kParameterCount ? kNames[index] : "   "; }

void parameterLabel(int, char* text) { std::strcpy(text, "   "); }

bool isSwitchParameter(int index) {
  switch (index) {
    case kPower: case kLeft: case kRight: case kFat:
    case kLowCutSwitch: case kLowCutType: case kLowShelfSwitch: case kLowMidSwitch: case kMiddleSwitch:
    case kHighMidSwitch: case kHighShelfSwitch: case kHighCutSwitch: case kHighCutType:
      return true;
    default:
      return false;
  }
}

bool parameterProperties(int index, ParameterProperties& p) {
  if (!isSwitchParameter(index)) return false;
  p.flags = kParameterIsSwitch | kParameterUsesFloatStep;
  p.stepFloat = p.smallStepFloat = p.largeStepFloat = 1.0f;
  std::strncpy(p.label, kNames[index], sizeof p.label - 1);
  p.label[sizeof p.label - 1] = '\0';
  std::strncpy(p.shortLabel, kNames[index], 7);
  p.shortLabel[7] = '\0';
  return true;
}

}  // namespace lindrel
