// The 21 value fields under the knobs: which parameter each edits, the range a typed number is
// limited to, how the typed engineering value goes back to a normalised value, and the text shown.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "editor_palette.h"

namespace lindrel::editor {

enum class FieldText {
  Percent,      // Range: m x 100, no decimals, "%"
  OutputGain,   // Output: the factor g shown as 6 log2 g with two decimals, "dB"
  Decibels,     // band gains, two decimals, "dB"
  Frequency,    // formatFrequency
  Number,       // Q, two decimals
};

struct ValueField {
  int tag;
  int parameter;
  float minimum;
  float maximum;
  FieldText text;
  // The exact inverse of the parameter's forward rule, for x inside [minimum, maximum]; beyond
  // them it carries the rule on (NaN where the rule has no value).
  double (*normalisedFrom)(double x);
};

inline constexpr int kFirstValueFieldTag = 47;
inline constexpr int kLastValueFieldTag = 67;

std::span<const ValueField> valueFields();
const ValueField* findValueField(int tag);

// What a typed number becomes: 0 below the range, 1 above it, the inverse rule inside.
double normalisedFromTyped(const ValueField& field, double typed);

// The typed text as a normalised value, as the editor sends it.
float normalisedFromText(const ValueField& field, std::string_view typedText);

// The text shown for the parameter's derived value (getParameterValue).
std::string fieldText(const ValueField& field, double derivedValue);

// The Range field's text colour, chosen by its whole text.
PaletteColor rangeTextColor(std::string_view text);

}  // namespace lindrel::editor
