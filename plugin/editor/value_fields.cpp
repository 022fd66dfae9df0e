/*
 * Turns what a user types under a knob into a value from 0 to 1, and picks the Range field's text
 * colour. A caller finds the row for a field's tag; the typed text is then parsed, limited to that
 * row's range and passed through the row's inverse rule. The table is constant and no state is
 * kept between calls.
 */
#include "value_fields.h"

#include <algorithm>
#include <array>

#include "engine/parameters.h"
#include "parse_number.h"

namespace lindrel::editor {
namespace {

// Despite their names, these limits serve the two shelf Q rows as well as the two cut rows.
constexpr float kCutQMin = 0.35355338f;
constexpr float kCutQMax = 1.4142135f;

// Rows must stay in tag order without gaps, because findValueField computes the index from the
// tag. The size 21 has to match the first and last tag constants: 67 - 47 + 1.
constexpr std::array<ValueField, 21> kFields{{
    {47, kRange, -150.0f, 150.0f, FieldText::Percent, rangeValue},
    {48, kOutput, -24.0f, 24.0f, FieldText::OutputGain, squareLawValue},
    {49, kLowCutFreq, 10.0f, 20000.0f, FieldText::Frequency, lowCutFrequencyValue},
    {50, kLowCutQ, kCutQMin, kCutQMax, FieldText::Number, cutQValue},
    {51, kLowShelfFreq, 20.0f, 2000.0f, FieldText::Frequency, lowShelfFrequencyValue},
    {52, kLowShelfQ, kCutQMin, kCutQMax, FieldText::Number, shelfQValue},
    {53, kLowShelfGain, -24.0f, 24.0f, FieldText::Decibels, squareLawValue},
    {54, kLowMidFreq, 16.0f, 16000.0f, FieldText::Frequency, lowMidFrequencyValue},
    {55, kLowMidQ, 0.05f, 20.0f, FieldText::Number, lowMidQValue},
    {56, kLowMidGain, -24.0f, 24.0f, FieldText::Decibels, squareLawValue},
    {57, kMiddleFreq, 20.0f, 20000.0f, FieldText::Frequency, middleFrequencyValue},
    {58, kMiddleQ, 0.05f, 20.0f, FieldText::Number, middleQValue},
    {59, kMiddleGain, -24.0f, 24.0f, FieldText::Decibels, squareLawValue},
    {60, kHighMidFreq, 24.0f, 24000.0f, FieldText::Frequency, highMidFrequencyValue},
    {61, kHighMidQ, 0.05f, 20.0f, FieldText::Number, lowMidQValue},
    {62, kHighMidGain, -24.0f, 24.0f, FieldText::Decibels, squareLawValue},
    {63, kHighShelfFreq, 300.0f, 30000.0f, FieldText::Frequency, highShelfFrequencyValue},
    {64, kHighShelfQ, kCutQMin, kCutQMax, FieldText::Number, shelfQValue},
    {65, kHighShelfGain, -24.0f, 24.0f, FieldText::Decibels, squareLawValue},
    {66, kHighCutFreq, 10.0f, 30000.0f, FieldText::Frequency, highCutFrequencyValue},
    {67, kHighCutQ, kCutQMin, kCutQMax, FieldText::Number, cutQValue},
}};

}  // namespace

std::span<const ValueField> valueFields() { return kFields; }

// Returns null for a tag outside 47 to 67. Inside, tag 53 gives index 6, the low shelf gain row.
const ValueField* findValueField(int tag) {
  if (tag < kFirstValueFieldTag || tag > kLastValueFieldTag) return nullptr;
  return &kFields[static_cast<std::size_t>(tag - kFirstValueFieldTag)];
}

// The limits are tested before the inverse rule runs, so 30 typed into a field that ends at 24
// gives 1.0 without calling the rule.
double normalisedFromTyped(const ValueField& field, double typed) {
  if (typed < field.minimum) return 0.0;
  if (typed > field.maximum) return 1.0;
  // A range end stored as a float can sit a hair outside the rule's exact domain.
  return std::clamp(field.normalisedFrom(typed), 0.0, 1.0);
}

float normalisedFromText(const ValueField& field, std::string_view typedText) {
  return static_cast<float>(normalisedFromTyped(field, parseNumber(typedText)));
}

// Matches the whole shown text, not the number, so values that print alike share a colour. A small
// negative value printed without decimals can read "-0%", hence the second zero case.
PaletteColor rangeTextColor(std::string_view text) {
  if (text == "100%") return kRangeUnityColor;
  if (text == "-100%") return kRangeInvertedColor;
  if (text == "0%" || text == "-0%") return kRangeZeroColor;
  return kRangeOtherColor;
}

}  // namespace lindrel::editor
