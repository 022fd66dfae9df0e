#pragma once
// The 37 automatable parameters: indices, names, the rules that turn a normalised value v into the
// engine's derived value, and the host-facing texts.

#include <array>
#include <utility>

namespace lindrel {

enum ParameterIndex : int {
  kPower = 0,
  kResetAll = 1,
  kLeft = 2,
  kRight = 3,
  kFat = 4,
  kRange = 5,
  kLimSat = 6,
  kOutput = 7,
  kLowCutSwitch = 8, kLowCutFreq = 9, kLowCutQ = 10, kLowCutType = 11,
  kLowShelfSwitch = 12, kLowShelfFreq = 13, kLowShelfQ = 14, kLowShelfGain = 15,
  kLowMidSwitch = 16, kLowMidFreq = 17, kLowMidQ = 18, kLowMidGain = 19,
  kMiddleSwitch = 20, kMiddleFreq = 21, kMiddleQ = 22, kMiddleGain = 23,
  kHighMidSwitch = 24, kHighMidFreq = 25, kHighMidQ = 26, kHighMidGain = 27,
  kHighShelfSwitch = 28, kHighShelfFreq = 29, kHighShelfQ = 30, kHighShelfGain = 31,
  kHighCutSwitch = 32, kHighCutFreq = 33, kHighCutQ = 34, kHighCutType = 35,
  kScale = 36,
  kParameterCount = 37
};

// Bands in panel order; band b's four parameters start at 8 + 4b.
enum BandIndex : int { kLowCut = 0, kLowShelf, kLowMid, kMiddle, kHighMid, kHighShelf, kHighCut, kBandCount };

constexpr int bandSwitchIndex(int band) { return 8 + 4 * band; }
constexpr int bandOfParameter(int index) { return index >= 8 && index <= 35 ? (index - 8) / 4 : -1; }

enum LimSatMode : int { kThru = 0, kVintLim, kLimSoft, kLimHard, kDynSoft, kDynHard, kSatSoft, kSatHard };

// Normalised values outside this range are limited to it before they are stored.
constexpr double kLowestNormalised = -0.25;
constexpr double kHighestNormalised = 1.25;

// The value a program record holds where no factory program writes (indexed by parameter; ResetAll has none).
double blankRecordValue(int index);

// ResetAll's values in the order they are applied; band switches, Power, Left, Right, FAT, LimSat,
// Output and Scale are not part of the reset.
inline constexpr std::array<std::pair<int, float>, 22> kResetAllValues{{
    {kRange, 0.8333333f}, {kLowCutFreq, 0.0f}, {kLowCutQ, 0.5f}, {kLowCutType, 0.0f},
    {kLowShelfFreq, 0.5f}, {kLowShelfQ, 0.5f}, {kLowShelfGain, 0.5f},
    {kLowMidFreq, 0.5f}, {kLowMidQ, 0.5f}, {kLowMidGain, 0.5f},
    {kMiddleFreq, 0.5f}, {kMiddleQ, 0.5f}, {kMiddleGain, 0.5f},
    {kHighMidFreq, 0.5f}, {kHighMidQ, 0.5f}, {kHighMidGain, 0.5f},
    {kHighShelfFreq, 0.5f}, {kHighShelfQ, 0.5f}, {kHighShelfGain, 0.5f},
    {kHighCutFreq, 1.0f}, {kHighCutQ, 0.5f}, {kHighCutType, 0.0f}}};

// --- Mapping rules (v normalised) ---
bool switchOn(double v);                     // Power, Left, Right, FAT request: v >= 0.5
int bandSwitchOn(double v);                  // band switches and FltType: trunc(v + 0.5)
double rangeFactor(double v);                // m = 3v - 1.5
double clampLimSat(double v);                // v >= 1 -> 0.875, v < 0 -> 0
int limSatMode(double clampedV);             // trunc(8v)
double squareLawDecibels(double v);          // +-24 dB square law of Output and the band gains
double outputGainFactor(double v);           // 2^(d/6)
double lowCutFrequency(double v);            // 10 * 2000^v
double highCutFrequency(double v);           // 10 * 3000^v
double cutQ(double v);                       // 4^v / (2 sqrt 2)
double shelfQ(double v);                     // 4^(v^2) / (2 sqrt 2)
double lowShelfFrequency(double v);          // 20 * 100^(v^k)
double lowMidFrequency(double v);            // 16 * 1000^(v^k)
double middleFrequency(double v);            // 20 * 1000^(v^k)
double highMidFrequency(double v);           // 24 * 1000^(v^k)
double highShelfFrequency(double v);         // 300 * 100^(v^k)
double lowMidQ(double v);                    // 0.05 * 400^(v^1.5166975499078317), also HighMid
double middleQ(double v);                    // 0.05 * 400^(v^1.8665548234950293)
double scaleFactor(double v);                // 0.2, 0.5 or 1.0
// k = ln(ln(mid/base) / ln(span)) / ln(0.5), so that v = 0.5 gives mid.
double skewExponent(double base, double span, double mid);

// --- Inverse rules: the normalised value v that gives an engineering value x, each the exact inverse
// of its forward rule above for x inside that rule's range (programs and typed values use them) ---
double rangeValue(double percent);           // from m x 100
double limSatValue(int mode);                // mode / 8
double squareLawValue(double db);            // Output and the band gains
double lowCutFrequencyValue(double hz);
double highCutFrequencyValue(double hz);
double cutQValue(double q);                  // may lie a hair below 0 for Q just under 1 / (2 sqrt 2)
double shelfQValue(double q);
double lowShelfFrequencyValue(double hz);
double lowMidFrequencyValue(double hz);
double middleFrequencyValue(double hz);
double highMidFrequencyValue(double hz);
double highShelfFrequencyValue(double hz);
double lowMidQValue(double q);               // also HighMid
double middleQValue(double q);

// Derived value of parameter index for a stored normalised value (Cut/shelf frequencies in Hz, Q,
// gains in dB, factors, flags). FAT and ResetAll give 0 here; the engine fills in what depends on state.
double derivedValue(int index, double v);

// --- Host-facing texts (buffers of at least 32 chars) ---
const char* parameterName(int index);  // "   " out of range
void parameterLabel(int index, char* text);
bool isSwitchParameter(int index);

struct ParameterProperties {
  float stepFloat = 0, smallStepFloat = 0, largeStepFloat = 0;
  char label[64] = {};
  int flags = 0;
  char shortLabel[8] = {};
};
constexpr int kParameterIsSwitch = 1;
constexpr int kParameterUsesFloatStep = 4;
// Fills p for the switch parameters and answers true; leaves p alone and answers false otherwise.
bool parameterProperties(int index, ParameterProperties& p);

}  // namespace lindrel
