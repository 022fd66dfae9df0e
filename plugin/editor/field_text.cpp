/*
 * Picks scaling, decimals and unit for a derived value by the field's text kind, leaving the
 * digits to the display_format helpers.
 */
#include <cmath>

#include "engine/display_format.h"
#include "value_fields.h"

namespace lindrel::editor {
namespace {

std::string numberWithUnit(double x, int decimals, const char* unit) {
  char text[32] = "";
  formatNumber(x, decimals, text);
  return std::string(text) + unit;
}

}  // namespace

std::string fieldText(const ValueField& field, double derivedValue) {
  switch (field.text) {
    case FieldText::Percent:
      return numberWithUnit(derivedValue * 100.0, 0, "%");
    case FieldText::OutputGain:
      // Each doubling of the gain counts as exactly 6 dB: 2 gives 6 and 0.5 gives -6.
      return numberWithUnit(6.0 * std::log2(derivedValue), 2, "dB");
    case FieldText::Decibels:
      return numberWithUnit(derivedValue, 2, "dB");
    case FieldText::Frequency: {
      char text[32] = "";
      formatFrequency(derivedValue, text);
      return text;
    }
    case FieldText::Number:
      return numberWithUnit(derivedValue, 2, "");
  }
  // A kind matching no case yields an empty string.
  return {};
}

}  // namespace lindrel::editor
