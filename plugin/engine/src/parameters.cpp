/*
 * Converts normalised parameter values, nominally 0 to 1, into frequencies, Qs, gains and switch
 * states, and back again. Forward laws and their inverses, named with a Value ending, share the
 * same constants and must change together. derivedValue selects the forward law by parameter
 * index, while the name and blank-value tables are read by that same index. The skew exponents are
 * computed at start-up, so static initialisers in other files must not rely on these laws.
 */
#include "engine/parameters.h"

#include <cmath>
#include <cstring>

namespace lindrel {
namespace {

constexpr double kTwoRootTwo = 2.8284271247461903;  // 2 sqrt 2

// A fractional power of a negative number is not real: such v derive from 0.
double fractionalPower(double v, double exponent) { return v < 0.0 ? 0.0 : std::pow(v, exponent); }

// Roots and powers of a base that float rounding at a range end pushed below 0 would give NaN.
double nonNegative(double x) { return x > 0.0 ? x : 0.0; }

// A skewed frequency rule f = base x span^(v^k); k puts `mid` at v = 0.5.
struct SkewedFrequency {
  // v = 0 gives base and v = 1 gives base x span. mid must lie strictly between those two, or the
  // exponent is not a positive finite number.
  double base, span, mid;
};
constexpr SkewedFrequency kLowShelfLaw{20.0, 100.0, 100.0};
constexpr SkewedFrequency kLowMidLaw{16.0, 1000.0, 250.0};
constexpr SkewedFrequency kMiddleLaw{20.0, 1000.0, 1000.0};
constexpr SkewedFrequency kHighMidLaw{24.0, 1000.0, 4000.0};
constexpr SkewedFrequency kHighShelfLaw{300.0, 100.0, 10000.0};

// For this law log(5) / log(100) is about 0.349, and 0.5 raised to about 1.517 gives just that.
const double kLowShelfSkew = skewExponent(kLowShelfLaw.base, kLowShelfLaw.span, kLowShelfLaw.mid);
const double kLowMidSkew = skewExponent(kLowMidLaw.base, kLowMidLaw.span, kLowMidLaw.mid);
const double kMiddleSkew = skewExponent(kMiddleLaw.base, kMiddleLaw.span, kMiddleLaw.mid);
const double kHighMidSkew = skewExponent(kHighMidLaw.base, kHighMidLaw.span, kHighMidLaw.mid);
const double kHighShelfSkew = skewExponent(kHighShelfLaw.base, kHighShelfLaw.span, kHighShelfLaw.mid);

// With the low shelf law, v = 0.5 becomes about 0.349 after the skew, and 20 x 100^0.349 is about
// 100 Hz.
double skewedFrequency(const SkewedFrequency& law, double skew, double v) {
  return law.base * std::pow(law.span, fractionalPower(v, skew));
}
// Frequencies at or below base come out as 0, even 0 and negative ones, because the clamp also
// replaces a NaN logarithm. The upper end is not clamped, so values above 1 are possible.
double skewedFrequencyValue(const SkewedFrequency& law, double skew, double hz) {
  return std::pow(nonNegative(std::log(hz / law.base) / std::log(law.span)), 1.0 / skew);
}

// Peak Q = 0.05 x 400^(v^e): LowMid and HighMid share one exponent, Middle has its own.
constexpr double kPeakQBase = 0.05;
// Together with the base this spans Q from 0.05 to 20.
constexpr double kPeakQSpan = 400.0;
constexpr double kSidePeakQSkew = 1.5166975499078317;
constexpr double kMiddlePeakQSkew = 1.8665548234950293;

double peakQ(double skew, double v) { return kPeakQBase * std::pow(kPeakQSpan, fractionalPower(v, skew)); }
double peakQValue(double skew, double q) {
  return std::pow(nonNegative(std::log(20.0 * q) / std::log(kPeakQSpan)), 1.0 / skew);  // 20 = 1 / kPeakQBase
}

// Gains: d = +-24 v'^2 with v' the distance from the middle, doubled.
constexpr double kSquareLawSpan = 24.0;

// The order must follow the parameter indices. Names such as "Freq" and "Gain" repeat from band to
// band, so a name alone does not identify a parameter.
const char* const kNames[kParameterCount] = {
    "Power",   "ResetAll", "Left", "Right",   "FAT",     "Range", "LimSat", "Output",
    "LowCut",  "Freq",     "Q",    "FltType", "LowShlf", "Freq",  "Q",      "Gain",
    "LowMid",  "Freq",     "Q",    "Gain",    "Middle",  "Freq",  "Q",      "Gain",
    "HighMid", "Freq",     "Q",    "Gain",    "HghShlf", "Freq",  "Q",      "Gain",
    "HighCut", "Freq",     "Q",    "FltType", "Scale"};

// Same index order as the names; a missing entry at the end would silently read as 0.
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

// The detour through float gives the value exactly as a float parameter would hold it, so
// 0.8333333 is not the double of the table.
double blankRecordValue(int index) {
  return index >= 0 && index < kParameterCount ? static_cast<double>(static_cast<float>(kBlankValues[index])) : 0.0;
}

bool switchOn(double v) { return v >= 0.5; }
// Agrees with switchOn from 0 to 1, but does not stop at 1: an input of 1.5 gives 2.
int bandSwitchOn(double v) { return static_cast<int>(std::trunc(v + 0.5)); }
// Runs from -1.5 to 1.5 with 0 in the middle; the blank value 0.8333333 gives about 1.
double rangeFactor(double v) { return 3.0 * v - 1.5; }

// A full 1.0 would become mode 8 in limSatMode, so it is pulled back to 0.875, the start of mode
// 7. Values between 0.875 and 1 pass unchanged and truncate to 7 as well.
double clampLimSat(double v) {
  if (v >= 1.0) return 0.875;
  if (v < 0.0) return 0.0;
  return v;
}

int limSatMode(double clampedV) { return static_cast<int>(std::trunc(8.0 * clampedV)); }

// The square makes steps finest around 0 dB: 0.75 gives t = 0.5 and 6 dB, 0.25 gives -6 dB, and
// the ends give 24 and -24.
double squareLawDecibels(double v) {
  if (v >= 0.5) {
    const double t = 2.0 * v - 1.0;
    return kSquareLawSpan * t * t;
  }
  const double t = 1.0 - 2.0 * v;
  return -kSquareLawSpan * t * t;
}

// Here 6 dB is an exact doubling: 0.75 gives a factor of 2, and the ends give 1/16 and 16.
double outputGainFactor(double v) { return std::pow(2.0, squareLawDecibels(v) / 6.0); }
double lowCutFrequency(double v) { return 10.0 * std::pow(2000.0, v); }
double highCutFrequency(double v) { return 10.0 * std::pow(3000.0, v); }
// Runs from about 0.354 through 0.707 at v = 0.5 to 1.414.
double cutQ(double v) { return std::pow(4.0, v) / kTwoRootTwo; }
// Squaring v keeps the end points of cutQ but lowers the middle, where 4^0.25 / 2.828 is 0.5.
double shelfQ(double v) { return std::pow(4.0, v * v) / kTwoRootTwo; }
double lowShelfFrequency(double v) { return skewedFrequency(kLowShelfLaw, kLowShelfSkew, v); }
double lowMidFrequency(double v) { return skewedFrequency(kLowMidLaw, kLowMidSkew, v); }
double middleFrequency(double v) { return skewedFrequency(kMiddleLaw, kMiddleSkew, v); }
double highMidFrequency(double v) { return skewedFrequency(kHighMidLaw, kHighMidSkew, v); }
double highShelfFrequency(double v) { return skewedFrequency(kHighShelfLaw, kHighShelfSkew, v); }
double lowMidQ(double v) { return peakQ(kSidePeakQSkew, v); }
double middleQ(double v) { return peakQ(kMiddlePeakQSkew, v); }

// Inverse of rangeFactor with 100 percent standing for a factor of 1: (1 + 1.5) / 3 is about
// 0.8333.
double rangeValue(double percent) { return (0.01 * percent + 1.5) / 3.0; }
// Eighths are exact in binary, so limSatMode returns the same mode for 0 to 7 without a rounding
// slip.
double limSatValue(int mode) { return mode * 0.125; }

// The sign picks the half, which keeps the root real: 6 dB gives (1 + 0.5) / 2 = 0.75. Gains
// beyond 24 dB either way leave the 0 to 1 range.
double squareLawValue(double db) {
  return db >= 0.0 ? (1.0 + std::sqrt(db / kSquareLawSpan)) / 2.0 : (1.0 - std::sqrt(-db / kSquareLawSpan)) / 2.0;
}

double lowCutFrequencyValue(double hz) { return std::log(hz / 10.0) / std::log(2000.0); }
double highCutFrequencyValue(double hz) { return std::log(hz / 10.0) / std::log(3000.0); }
// Goes below 0 for a Q under about 0.354, which is why shelfQValue clamps it before taking the
// root.
double cutQValue(double q) { return std::log(kTwoRootTwo * q) / std::log(4.0); }
double shelfQValue(double q) { return std::sqrt(nonNegative(cutQValue(q))); }
double lowShelfFrequencyValue(double hz) { return skewedFrequencyValue(kLowShelfLaw, kLowShelfSkew, hz); }
double lowMidFrequencyValue(double hz) { return skewedFrequencyValue(kLowMidLaw, kLowMidSkew, hz); }
double middleFrequencyValue(double hz) { return skewedFrequencyValue(kMiddleLaw, kMiddleSkew, hz); }
double highMidFrequencyValue(double hz) { return skewedFrequencyValue(kHighMidLaw, kHighMidSkew, hz); }
double highShelfFrequencyValue(double hz) { return skewedFrequencyValue(kHighShelfLaw, kHighShelfSkew, hz); }
double lowMidQValue(double q) { return peakQValue(kSidePeakQSkew, q); }
double middleQValue(double q) { return peakQValue(kMiddlePeakQSkew, q); }

// The thresholds sit slightly above 0 and 0.5, so a stored 0.5 with a small rounding error still
// selects the middle factor.
double scaleFactor(double v) {
  if (v < 0.01) return 0.2;
  if (v < 0.51) return 0.5;
  return 1.0;
}

// The unit depends on the index: hertz, Q, decibels, a factor or a whole number, all returned as
// double. Unknown indices give 0, as do kResetAll and kFat.
double derivedValue(int index, double v) {
  switch (index) {
    case kPower: case kLeft: case kRight: return switchOn(v) ? 1.0 : 0.0;
    case kResetAll: case kFat: return 0.0;
    case kRange: return rangeFactor(v);
    // Clamping has to come first, as limSatMode does no range check of its own.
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

// An index outside the table gets three spaces, so callers never receive a null pointer for it.
const char* parameterName(int index) { return index >= 0 && index < kParameterCount ? kNames[index] : "   "; }

// The buffer needs room for four characters, the terminator included.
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

// Leaves p untouched when it returns false. The switch test also rejects indices outside the
// table, so the name lookups below stay in range.
bool parameterProperties(int index, ParameterProperties& p) {
  if (!isSwitchParameter(index)) return false;
  p.flags = kParameterIsSwitch | kParameterUsesFloatStep;
  p.stepFloat = p.smallStepFloat = p.largeStepFloat = 1.0f;
  // strncpy adds no terminator when the name fills the space, hence the explicit one after each
  // copy.
  std::strncpy(p.label, kNames[index], sizeof p.label - 1);
  p.label[sizeof p.label - 1] = '\0';
  std::strncpy(p.shortLabel, kNames[index], 7);
  p.shortLabel[7] = '\0';
  return true;
}

}  // namespace lindrel
