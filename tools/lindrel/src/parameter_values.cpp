/*
 * Turns what a user types for a plug-in parameter into the normalised float the plug-in takes.
 * findParameter resolves a name or number against the list made by qualifiedParameterNames;
 * normalisedValueFor then lets parseTypedValue split the text into number and unit, and falls back
 * to on/off and to the plug-in's display texts for words. Units work only for the plug-in
 * isOurEqualiser recognises, through the editor's value fields. Input that fits nothing ends in a
 * UsageError. settingsAsOptions goes the other way, from changed values to command-line options.
 */
#include "parameter_values.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>

#include "engine/parameters.h"
#include "tool_error.h"
#include "value_fields.h"
#include "vendor_calls.h"

namespace lindrel::tool {
namespace {

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// non-ASCII byte in a signed char would be.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string trimmed(const std::string& text) {
  // Text of nothing but spaces and tabs has no first character to keep; returning early keeps npos
  // out of substr.
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Lower case without spaces, so "middle  gain" and "Middle Gain" meet.
std::string nameKey(const std::string& text) {
  std::string key;
  for (const unsigned char c : text) {
    if (!std::isspace(c)) key += static_cast<char>(std::tolower(c));
  }
  return key;
}

constexpr VstInt32 kOurUniqueId = static_cast<VstInt32>((static_cast<uint32_t>('O') << 24) | ('V' << 16) | ('L' << 8) | 'D');
// Must follow the plug-in: with any other count isOurEqualiser says no, and typed units are
// refused.
constexpr int kOurParameterCount = 37;
// Our parameters whose display texts name their values (limiter modes, filter slopes); the
// others are numbers or switches, and trying values on some of them has side effects (a reset,
// a restart of the processing).
constexpr int kOurWordParameters[] = {6, 11, 35};

// Null when the parameter has no numeric field, which normalisedValueFor takes as "no units here".
const editor::ValueField* fieldForParameter(int index) {
  for (const auto& field : editor::valueFields()) {
    if (field.parameter == index) return &field;
  }
  return nullptr;
}

// Spelled in lower case exactly as parseTypedValue returns them, since fromUnits compares the two
// as strings.
const char* unitOf(editor::FieldText text) {
  switch (text) {
    case editor::FieldText::Percent: return "%";
    case editor::FieldText::OutputGain:
    case editor::FieldText::Decibels: return "db";
    case editor::FieldText::Frequency: return "hz";
    case editor::FieldText::Number: return "";
  }
  return "";
}

// Spells range ends for messages in a form the user can type back: 1200 as a frequency becomes
// "1.2kHz", 6 in decibels "+6dB".
std::string formatInUnits(double value, editor::FieldText text) {
  char buffer[48];
  switch (text) {
    case editor::FieldText::Percent: std::snprintf(buffer, sizeof buffer, "%g%%", value); break;
    case editor::FieldText::OutputGain:
    case editor::FieldText::Decibels: std::snprintf(buffer, sizeof buffer, "%+gdB", value); break;
    case editor::FieldText::Frequency:
      if (value >= 1000.0) {
        std::snprintf(buffer, sizeof buffer, "%gkHz", value / 1000.0);
      } else {
        std::snprintf(buffer, sizeof buffer, "%gHz", value);
      }
      break;
    case editor::FieldText::Number: std::snprintf(buffer, sizeof buffer, "%.3g", value); break;
  }
  return buffer;
}

// How far past the knob's ends a value in units may go, in normalised terms. The plug-in's rules
// carry on beyond the knob and its own factory programs go there (program 21's HghShlf Q of 1.51
// is 1.023, the LowCut Q of 0.35 in programs 19, 20, 30 and 31 is -0.007); further out lies
// nothing anyone dials in.
constexpr double kBeyondKnob = 0.1;

// A derived value (getParameterValue's) in the units the field shows it in.
double inFieldUnits(const editor::ValueField& field, double derived) {
  switch (field.text) {
    case editor::FieldText::Percent: return 100.0 * derived;
    // Exactly 6 dB for each doubling, not 20 log10: a factor of 2 reads +6 and 0.5 reads -6.
    case editor::FieldText::OutputGain: return 6.0 * std::log2(derived);
    default: return derived;
  }
}

// A value inside the field's range goes through the editor's own conversion for typed values. One
// outside is accepted only if the field's rule still holds there and stays within kBeyondKnob of
// the knob; the rest throws.
float fromUnits(const editor::ValueField& field, const TypedValue& typed, const std::string& name, const std::string& text) {
  const std::string range = formatInUnits(field.minimum, field.text) + " to " + formatInUnits(field.maximum, field.text);
  if (typed.unit != unitOf(field.text)) {
    throw UsageError(name + " takes " + range + " or a normalised value from 0 to 1, not \"" + text + "\"");
  }
  const double value = typed.number;
  if (value >= field.minimum && value <= field.maximum) {
    return static_cast<float>(editor::normalisedFromTyped(field, value));
  }
  // Outside the knob: the plug-in's own rule, carried on, where it has a value for it (the rule
  // gives the value back; a shelf's Q below 1 / (2 sqrt 2) it has none).
  const double normalised = field.normalisedFrom(value);
  // The round trip catches values for which the rule returns a finite number that does not mean
  // what was typed. The 0.0 is never judged, because the next test refuses a non-finite result
  // first.
  const double back = std::isfinite(normalised) ? inFieldUnits(field, derivedValue(field.parameter, normalised)) : 0.0;
  if (!std::isfinite(normalised) || normalised < -kBeyondKnob || normalised > 1.0 + kBeyondKnob ||
      std::fabs(back - value) > 1e-6 * std::max(1.0, std::fabs(value))) {
    throw UsageError(name + " takes " + range + ", not " + text);
  }
  // A value typed as the plug-in shows a range end ("0.35" for the smallest Q, 0.3536) is that end.
  if (normalised >= 0.0 && normalised <= 1.0) return static_cast<float>(normalised);
  // Said once, though a value may be applied to several instances (bench's two sides, --mono).
  static std::set<std::string> warned;
  // The key holds the typed text too, so another value for the same parameter warns again.
  if (warned.insert(name + "=" + text).second) {
    std::fprintf(stderr, "lindrel: warning: %s %s lies outside the knob's range, %s; the plug-in takes it (normalised %.4g)\n",
                 name.c_str(), text.c_str(), range.c_str(), normalised);
  }
  return static_cast<float>(normalised);
}

// The first value on a fine grid whose display text is `word`; the parameter is put back.
float fromDisplayText(PluginInstance& instance, int index, const std::string& name, const std::string& text) {
  const std::string wanted = lower(trimmed(text));
  const float original = instance.parameter(index);
  // Multiples of 1/256 are exact in a float, and both ends are included, which makes 257 trials at
  // most. A text shown only between two grid points is not found.
  constexpr int kSteps = 256;
  std::optional<float> found;
  std::vector<std::string> seen;
  for (int step = 0; step <= kSteps && !found; ++step) {
    const float value = static_cast<float>(step) / kSteps;
    // The search really sets the parameter and reads back what the plug-in shows, so it must not
    // be used where setting a value has side effects.
    instance.setParameter(index, value);
    const std::string shown = trimmed(instance.parameterDisplay(index));
    if (lower(shown) == wanted) found = value;
    if (!shown.empty() && std::find(seen.begin(), seen.end(), shown) == seen.end()) seen.push_back(shown);
  }
  // Restored before the outcome is looked at, so a match and the UsageError below both leave the
  // setting as it was.
  instance.setParameter(index, original);
  if (found) return *found;
  std::string accepted;
  // More than 12 different texts are left out of the message. Otherwise the last comma becomes "
  // or " and runs into the rest: "Soft, Hard or a normalised value".
  if (seen.size() <= 12) {
    for (const auto& shown : seen) accepted += shown + ", ";
    if (!accepted.empty()) accepted.replace(accepted.size() - 2, 2, " or ");
  }
  throw UsageError(name + " takes " + accepted + "a normalised value from 0 to 1, not \"" + text + "\"");
}

}  // namespace

// Lists only the values that differ from `before`; an index beyond its end counts as changed.
// Programs are numbered from 0 here and from 1 on the command line, so program 20 is written as
// "--program 21".
std::string settingsAsOptions(std::optional<int> program, const std::vector<float>& before,
                              const std::vector<float>& after, const std::vector<std::string>& qualifiedNames) {
  std::string options = program ? "--program " + std::to_string(*program + 1) : std::string();
  for (size_t i = 0; i < after.size() && i < qualifiedNames.size(); ++i) {
    if (i < before.size() && before[i] == after[i]) continue;
    char value[32];
    std::snprintf(value, sizeof value, "%.9g", static_cast<double>(after[i]));
    // Quoted for the shell; a name with a quote or an equals sign goes by its index.
    const std::string& name = qualifiedNames[i];
    const bool plain = !name.empty() && name.find_first_of("'=") == std::string::npos;
    const std::string parameter = plain ? name : std::to_string(i);
    options += (options.empty() ? "" : " ") + std::string("--set '") + parameter + "=" + value + "'";
  }
  return options;
}

// Guards everything hard-wired to one plug-in: the value fields, kOurWordParameters and the
// arithmetic path call are used only once this has returned true.
bool isOurEqualiser(PluginInstance& instance) {
  return instance.effect().uniqueID == kOurUniqueId && instance.numParams() == kOurParameterCount;
}

std::optional<std::string> arithmeticPath(PluginInstance& instance) {
  if (!isOurEqualiser(instance)) return std::nullopt;
  char name[kArithmeticPathNameSize] = {};
  // The value argument gives the direction: 0 asks for the name, which comes back in the buffer,
  // and 1 in forceArithmeticPath hands one over. Any reply but 1 counts as no answer.
  if (instance.dispatch(effVendorSpecific, kArithmeticPathCall, 0, name) != 1) return std::nullopt;
  // Ends the string even if the plug-in filled the buffer to its last byte.
  name[kArithmeticPathNameSize - 1] = '\0';
  return std::string(name);
}

bool forceArithmeticPath(PluginInstance& instance, const std::string& name) {
  // A name that leaves no room for the closing zero is refused, not cut short; string::copy adds
  // no zero, so it comes from the cleared array.
  if (!isOurEqualiser(instance) || name.size() >= kArithmeticPathNameSize) return false;
  char text[kArithmeticPathNameSize] = {};
  name.copy(text, name.size());
  return instance.dispatch(effVendorSpecific, kArithmeticPathCall, 1, text) == 1;
}

// A name used once opens a band, and repeated names after it take it as a prefix: "Low", "Gain",
// "Mid", "Gain" become "Low", "Low Gain", "Mid", "Mid Gain". Order therefore matters, and a
// repeated name before any unique one stays bare. The result keeps the indices of `names`.
std::vector<std::string> qualifiedParameterNames(const std::vector<std::string>& names) {
  std::map<std::string, int> uses;
  // Counted in a pass of its own, because the first "Gain" cannot be known as repeated until the
  // later ones are seen.
  for (const auto& name : names) ++uses[nameKey(name)];
  std::vector<std::string> qualified;
  std::string band;
  for (const auto& raw : names) {
    const std::string name = trimmed(raw);
    if (uses[nameKey(raw)] == 1) {
      band = name;
      qualified.push_back(name);
    } else {
      qualified.push_back(band.empty() ? name : band + " " + name);
    }
  }
  return qualified;
}

int findParameter(const std::string& text, const std::vector<std::string>& qualifiedNames) {
  const int count = static_cast<int>(qualifiedNames.size());
  const std::string range = count == 0 ? "the plug-in has no parameters"
                                        : "parameters are numbered 0 to " + std::to_string(count - 1) +
                                              " or named as lindrel info shows them";
  const std::string key = nameKey(text);
  if (!key.empty() && std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isdigit(c); })) {
    // Nine digits fit even a 32-bit long; longer input is replaced by `count`, which the next line
    // refuses, so strtol cannot overflow.
    const long index = key.size() > 9 ? count : std::strtol(key.c_str(), nullptr, 10);
    if (index >= count) throw UsageError("unknown parameter " + text + ": " + range);
    return static_cast<int>(index);
  }
  // Where two qualified names still share a key the lowest index wins, and the other parameter is
  // reached by its number.
  for (int i = 0; i < count; ++i) {
    if (nameKey(qualifiedNames[static_cast<size_t>(i)]) == key) return i;
  }
  throw UsageError("unknown parameter \"" + text + "\": " + range);
}

// Splits text into a number and a lower-case unit: "-3.5 dB" gives -3.5 and "db", "2 kHz" gives
// 2000 and "hz". Exponents are not read, so "1e3" leaves the unknown unit "e3" and yields nullopt,
// like any word.
std::optional<TypedValue> parseTypedValue(const std::string& text) {
  const std::string value = lower(trimmed(text));
  size_t at = 0;
  if (at < value.size() && (value[at] == '+' || value[at] == '-')) ++at;
  const size_t digitsStart = at;
  while (at < value.size() && (std::isdigit(static_cast<unsigned char>(value[at])) || value[at] == '.')) ++at;
  if (at == digitsStart || std::count(value.begin() + static_cast<long>(digitsStart), value.begin() + static_cast<long>(at), '.') > 1) {
    return std::nullopt;
  }
  std::string number = value.substr(0, at);
  double scale = 1.0;
  // "1k2" is 1.2 kHz: the k stands for the decimal point of thousands.
  if (at + 1 < value.size() && value[at] == 'k' && std::isdigit(static_cast<unsigned char>(value[at + 1])) &&
      number.find('.') == std::string::npos) {
    size_t end = at + 1;
    while (end < value.size() && std::isdigit(static_cast<unsigned char>(value[end]))) ++end;
    // "1k25" becomes "1.25" times 1000, so 1250 Hz; moving `at` past the digits leaves just an
    // optional "hz" to be read as the unit.
    number += "." + value.substr(at + 1, end - at - 1);
    scale = 1000.0;
    at = end;
  }
  if (number == "+" || number == "-" || number == "." ) return std::nullopt;
  TypedValue typed;
  typed.number = std::strtod(number.c_str(), nullptr);
  std::string unit = trimmed(value.substr(at));
  // At this point a scale of 1000 can only come from the "1k2" form, whose k already means
  // kilohertz, so "1k2 dB" is refused.
  if (scale == 1000.0) {
    if (unit != "" && unit != "hz") return std::nullopt;
    unit = "hz";
  } else if (unit == "khz" || unit == "k") {
    scale = 1000.0;
    unit = "hz";
  } else if (unit != "" && unit != "hz" && unit != "db" && unit != "%") {
    return std::nullopt;
  }
  typed.number *= scale;
  typed.unit = unit;
  // A very long run of digits makes strtod return infinity, which must not reach the range checks.
  if (!std::isfinite(typed.number)) return std::nullopt;
  return typed;
}

// Numbers come first, then on and off, then display texts, so text that reads as a number is never
// looked up among the display texts.
float normalisedValueFor(PluginInstance& instance, int index, const std::string& name, const std::string& text) {
  const bool ours = isOurEqualiser(instance);
  const editor::ValueField* field = ours ? fieldForParameter(index) : nullptr;
  if (const auto typed = parseTypedValue(text)) {
    // A Q has no unit: a bare number is the Q itself.
    const bool bareIsOwnUnits = field != nullptr && field->text == editor::FieldText::Number;
    // A bare 0.5 for a frequency is the middle of the normalised range, not 0.5 Hz. For a Number
    // field it goes on to fromUnits, where an empty unit is the expected one.
    if (typed->unit.empty() && !bareIsOwnUnits) {
      if (typed->number < 0.0 || typed->number > 1.0) {
        const std::string units = field ? " (or " + formatInUnits(field->minimum, field->text) + " to " +
                                              formatInUnits(field->maximum, field->text) + " with the unit written)"
                                        : "";
        throw UsageError(name + ": normalised values are from 0 to 1" + units + ", not " + text);
      }
      return static_cast<float>(typed->number);
    }
    if (field == nullptr) {
      throw UsageError(name + " takes a normalised value from 0 to 1" +
                      std::string(ours ? " or one of its display texts" : " (units are known for our equaliser only)") +
                      ", not \"" + text + "\"");
    }
    return fromUnits(*field, *typed, name, text);
  }
  const std::string word = lower(trimmed(text));
  const std::string shown = lower(trimmed(instance.parameterDisplay(index)));
  // Judged by what the parameter shows now, so switches of any plug-in are recognised without
  // setting anything.
  const bool isSwitch = shown == "on" || shown == "off";
  if ((word == "on" || word == "off") && isSwitch) return word == "on" ? 1.0f : 0.0f;
  // Our remaining parameters are turned away before fromDisplayText can sweep them through its
  // grid; for other plug-ins there is no such list, and the search goes ahead.
  if (ours && std::find(std::begin(kOurWordParameters), std::end(kOurWordParameters), index) == std::end(kOurWordParameters)) {
    throw UsageError(name + " takes " + (isSwitch ? "on, off or " : "") + "a normalised value from 0 to 1" +
                    (field ? " or " + formatInUnits(field->minimum, field->text) + " to " +
                                 formatInUnits(field->maximum, field->text)
                           : std::string()) +
                    ", not \"" + text + "\"");
  }
  return fromDisplayText(instance, index, name, text);
}

}  // namespace lindrel::tool
