// Parameters as people name them on the command line: by index or by name ("Middle Gain",
// "Output"), with a value either normalised or in the parameter's own units ("+6dB", "2.5kHz",
// "1k2", "100%", "on", "VintLim").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plugin_instance.h"

namespace lindrel::tool {

// The name each parameter goes by: its own name where that is unique, else the name of the band
// it belongs to (the nearest earlier parameter with a unique name) and its own ("LowCut Freq").
std::vector<std::string> qualifiedParameterNames(const std::vector<std::string>& names);

// A parameter index from its number or its qualified name (case and spacing ignored). Throws
// UsageError naming the accepted indices for an unknown one.
int findParameter(const std::string& text, const std::vector<std::string>& qualifiedNames);

// A value written in a parameter's own units, reduced to a number and a unit.
struct TypedValue {
  double number = 0.0;
  std::string unit;  // "", "db", "hz" (kHz and "1k2" already multiplied out) or "%"
};
// Empty when the text is not a number with an optional unit.
std::optional<TypedValue> parseTypedValue(const std::string& text);

// The normalised value for `text`. Numbers in units go through the plug-in's own inverse rules
// where the plug-in is our equaliser; a bare number is normalised (a Q takes its own value);
// other words are matched with the plug-in's display texts. A value in units beyond the knob's
// range that the plug-in's rule still takes is accepted with a warning. Throws UsageError with the accepted
// range for anything else. Matching a word may try values on the parameter; it is put back.
float normalisedValueFor(PluginInstance& instance, int index, const std::string& name, const std::string& text);

// Command-line options that give the `after` settings again: "--program N" when a program is
// named, then "--set 'NAME=VALUE'" for every parameter that differs from `before`, the value
// normalised and exact. Empty when nothing changed.
std::string settingsAsOptions(std::optional<int> program, const std::vector<float>& before,
                              const std::vector<float>& after, const std::vector<std::string>& qualifiedNames);

// Whether the instance is our equaliser, whose parameter layout the tool knows.
bool isOurEqualiser(PluginInstance& instance);
// The arithmetic path our equaliser takes on this processor ("sse2", "generic", "avx2" or "avx512"),
// or nothing for a plug-in that does not say.
std::optional<std::string> arithmeticPath(PluginInstance& instance);
// Forces it onto "generic", "sse2", "avx2" or "widest"; false where the plug-in does not take it.
bool forceArithmeticPath(PluginInstance& instance, const std::string& name);

// Our equaliser's seven band switches, low cut to high cut.
inline constexpr int kOurBandSwitches[] = {8, 12, 16, 20, 24, 28, 32};

}  // namespace lindrel::tool
