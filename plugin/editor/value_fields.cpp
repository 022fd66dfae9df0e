#include "value_fields.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "parse_number.h"

namespace lindrel::editor {
namespace {

double log4(double x) { return std::log(x) / std::log(4.0); }

// The exponent of a skewed frequency rule f = base x span^(v^k), with k chosen so that v = 0.5
// gives mid; computed, not stored, so the inverse matches the engine's forward rule exactly.
double skewExponent(double base, double span, double mid) {
  return std::log(std::log(mid / base) / std::log(span)) / std::log(0.5);
}

// Roots and powers of a base that float rounding at the range ends pushed below 0 would give NaN.
double nonNegative(double x) { return x > 0.0 ? x : 0.0; }

double rangeRule(double x) { return (0.01 * x + 1.5) / 3.0; }

double gainRule(double x) {
  x = std::clamp(x, -24.0, 24.0);
  return x >= 0.0 ? (1.0 + std::sqrt(x / 24.0)) / 2.0 : (1.0 - std::sqrt(-x / 24.0)) / 2.0;
}

double lowCutFreqRule(double x) { return std::log(x / 10.0) / std::log(2000.0); }
double highCutFreqRule(double x) { return std::log(x / 10.0) / std::log(3000.0); }

double skewedFreq(double x, double base, double span, double mid) {
  return std::pow(nonNegative(std::log(x / base) / std::log(span)), 1.0 / skewExponent(base, span, mid));
}
double lowShelfFreqRule(double x) { return skewedFreq(x, 20.0, 100.0, 100.0); }
double lowMidFreqRule(double x) { return skewedFreq(x, 16.0, 1000.0, 250.0); }
double middleFreqRule(double x) { return skewedFreq(x, 20.0, 1000.0, 1000.0); }
double highMidFreqRule(double x) { return skewedFreq(x, 24.0, 1000.0, 4000.0); }
double highShelfFreqRule(double x) { return skewedFreq(x, 300.0, 100.0, 10000.0); }

double cutQRule(double x) { return log4(2.0 * std::sqrt(2.0) * x); }
double shelfQRule(double x) { return std::sqrt(nonNegative(cutQRule(x))); }

double peakQ(double x, double exponent) { return std::pow(nonNegative(std::log(20.0 * x) / std::log(400.0)), exponent); }
double lowMidQRule(double x) { return peakQ(x, 0.659327233739363); }
double middleQRule(double x) { return peakQ(x, 0.5357463854865783); }

constexpr float kCutQMin = 0.35355338f;
constexpr float kCutQMax = 1.4142135f;

constexpr std::array<ValueField, 21> kFields{{
    {47, 5, -150.0f, 150.0f, FieldText::Percent, rangeRule},
    {48, 7, -24.0f, 24.0f, FieldText::OutputGain, gainRule},
    {49, 9, 10.0f, 20000.0f, FieldText::Frequency, lowCutFreqRule},
    {50, 10, kCutQMin, kCutQMax, FieldText::Number, cutQRule},
    {51, 13, 20.0f, 2000.0f, FieldText::Frequency, lowShelfFreqRule},
    {52, 14, kCutQMin, kCutQMax, FieldText::Number, shelfQRule},
    {53, 15, -24.0f, 24.0f, FieldText::Decibels, gainRule},
    {54, 17, 16.0f, 16000.0f, FieldText::Frequency, lowMidFreqRule},
    {55, 18, 0.05f, 20.0f, FieldText::Number, lowMidQRule},
    {56, 19, -24.0f, 24.0f, FieldText::Decibels, gainRule},
    {57, 21, 20.0f, 20000.0f, FieldText::Frequency, middleFreqRule},
    {58, 22, 0.05f, 20.0f, FieldText::Number, middleQRule},
    {59, 23, -24.0f, 24.0f, FieldText::Decibels, gainRule},
    {60, 25, 24.0f, 24000.0f, FieldText::Frequency, highMidFreqRule},
    {61, 26, 0.05f, 20.0f, FieldText::Number, lowMidQRule},
    {62, 27, -24.0f, 24.0f, FieldText::Decibels, gainRule},
    {63, 29, 300.0f, 30000.0f, FieldText::Frequency, highShelfFreqRule},
    {64, 30, kCutQMin, kCutQMax, FieldText::Number, shelfQRule},
    {65, 31, -24.0f, 24.0f, FieldText::Decibels, gainRule},
    {66, 33, 10.0f, 30000.0f, FieldText::Frequency, highCutFreqRule},
    {67, 34, kCutQMin, kCutQMax, FieldText::Number, cutQRule},
}};

}  // namespace

std::span<const ValueField> valueFields() { return kFields; }

const ValueField* findValueField(int tag) {
  if (tag < kFirstValueFieldTag || tag > kLastValueFieldTag) return nullptr;
  return &kFields[static_cast<std::size_t>(tag - kFirstValueFieldTag)];
}

double normalisedFromTyped(const ValueField& field, double typed) {
  if (typed < field.minimum) return 0.0;
  if (typed > field.maximum) return 1.0;
  // A range end stored as a float can sit a hair outside the rule's exact domain.
  return std::clamp(field.normalisedFrom(typed), 0.0, 1.0);
}

float normalisedFromText(const ValueField& field, std::string_view typedText) {
  return static_cast<float>(normalisedFromTyped(field, parseNumber(typedText)));
}

PaletteColor rangeTextColor(std::string_view text) {
  if (text == "100%") return kRangeUnityColor;
  if (text == "-100%") return kRangeInvertedColor;
  if (text == "0%" || text == "-0%") return kRangeZeroColor;
  return kRangeOtherColor;
}

}  // namespace lindrel::editor
