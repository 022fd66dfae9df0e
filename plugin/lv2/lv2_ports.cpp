#include "lv2_ports.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/program_layout.h"
#include "factory_programs.h"
#include "program_bank.h"
#include "value_fields.h"

namespace lindrel::lv2 {
namespace {

const editor::ValueField* fieldOf(int index) {
  for (const editor::ValueField& field : editor::valueFields())
    if (field.parameter == index) return &field;
  return nullptr;
}

PortUnit unitOf(editor::FieldText text) {
  switch (text) {
    case editor::FieldText::Percent: return PortUnit::Percent;
    case editor::FieldText::OutputGain:
    case editor::FieldText::Decibels: return PortUnit::Decibels;
    case editor::FieldText::Frequency: return PortUnit::Hertz;
    case editor::FieldText::Number: return PortUnit::Unitless;
  }
  return PortUnit::Unitless;
}

// The band a parameter belongs to is named by its switch.
std::string bandName(int index) { return parameterName(bandSwitchIndex(bandOfParameter(index))); }

bool isBandSwitch(int index) { return bandOfParameter(index) >= 0 && bandSwitchIndex(bandOfParameter(index)) == index; }

ParameterPort basicPort(int index) {
  if (const editor::ValueField* field = fieldOf(index)) {
    return {index, PortKind::Continuous, unitOf(field->text), field->minimum, field->maximum,
            field->text == editor::FieldText::Frequency || field->text == editor::FieldText::Number};
  }
  switch (index) {
    case kResetAll: return {index, PortKind::Trigger, PortUnit::Unitless, 0.0f, 1.0f, false};
    case kLimSat: return {index, PortKind::Mode, PortUnit::Unitless, 0.0f, static_cast<float>(kSatHard), false};
    case kLowCutType:
    case kHighCutType: return {index, PortKind::SlopeType, PortUnit::Unitless, 0.0f, 1.0f, false};
    case kScale: return {index, PortKind::DisplayScale, PortUnit::Unitless, 0.0f, 1.0f, false};
    default: return {index, PortKind::Toggle, PortUnit::Unitless, 0.0f, 1.0f, false};
  }
}

// The shortest decimal near x (within `tolerance`, relative) that `accept` takes, as a float; x
// itself when none does.
template <class Accept>
float shortestDecimal(double x, double tolerance, Accept accept) {
  for (int digits = 1; digits <= 9; ++digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, x);
    const float candidate = std::strtof(text, nullptr);
    if (std::fabs(candidate - x) <= tolerance * std::fabs(x) && accept(candidate)) return candidate;
  }
  return static_cast<float>(x);
}

// The shortest decimal at or beyond x (above it when up) within float error: the program's own
// number (a Q of 1.51 for 1.50999999), which is what its preset writes.
float shortestBeyond(double x, bool up) {
  return shortestDecimal(x, 1e-6, [&](float candidate) { return up ? candidate >= x : candidate <= x; });
}

// The knobs' ranges, widened where a factory program lies beyond them (a Q of 0.35 on a cut band,
// whose knob starts at 0.3536), so that every program can be given through the ports.
std::array<ParameterPort, kParameterCount> makePorts() {
  std::array<ParameterPort, kParameterCount> ports{};
  ProgramBank bank;
  fillFactoryProgramBank(bank.data());
  for (int index = 0; index < kParameterCount; ++index) {
    ports[index] = basicPort(index);
    const int slot = programSlotOf(index);
    if (ports[index].kind != PortKind::Continuous || slot < 0) continue;
    for (int p = 0; p < kFactoryProgramCount; ++p) {
      const double x = portValueOf(index, bank[p].values[slot]);
      ports[index].minimum = std::min(ports[index].minimum, shortestBeyond(x, false));
      ports[index].maximum = std::max(ports[index].maximum, shortestBeyond(x, true));
    }
  }
  return ports;
}

}  // namespace

ParameterPort parameterPort(int index) {
  static const std::array<ParameterPort, kParameterCount> ports = makePorts();
  return ports[static_cast<std::size_t>(std::clamp(index, 0, kParameterCount - 1))];
}

std::string portSymbol(int index) {
  std::string symbol = bandOfParameter(index) >= 0 && !isBandSwitch(index)
                           ? bandName(index) + "_" + parameterName(index)
                           : std::string(parameterName(index));
  if (index == kResetAll) symbol = "reset_all";
  if (index == kLowCutType || index == kHighCutType) symbol = bandName(index) + "_type";
  std::transform(symbol.begin(), symbol.end(), symbol.begin(), [](unsigned char c) { return std::tolower(c); });
  return symbol;
}

std::string portName(int index) {
  if (bandOfParameter(index) >= 0 && !isBandSwitch(index)) return bandName(index) + " " + parameterName(index);
  return parameterName(index);
}

double portValueOf(int index, double v) {
  switch (index) {
    case kRange: return 100.0 * rangeFactor(v);
    case kOutput: return squareLawDecibels(v);
    case kFat: return switchOn(v) ? 1.0 : 0.0;
    case kResetAll: return 0.0;
    case kScale: return v;
    default: return derivedValue(index, v);
  }
}

double decimalValue(float x) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, x);
  double value = x;
  std::from_chars(text, written.ptr, value);
  return value;
}

double normalisedOf(int index, float portValue) {
  const ParameterPort port = parameterPort(index);
  double x = decimalValue(portValue);
  x = std::clamp(x, static_cast<double>(port.minimum), static_cast<double>(port.maximum));
  if (const editor::ValueField* field = fieldOf(index)) {
    // Inside the knob's range as the editor takes a typed value; in a widened part by the rule alone,
    // a little beyond 0 or 1 as the factory program has it.
    if (x >= field->minimum && x <= field->maximum) return editor::normalisedFromTyped(*field, x);
    return field->normalisedFrom(x);
  }
  switch (port.kind) {
    case PortKind::Mode: return limSatValue(static_cast<int>(x));
    case PortKind::Trigger: return 0.0;
    default: return x;
  }
}

float exactPortValue(int index, float v) {
  const double exact = portValueOf(index, v);
  const float nearest = static_cast<float>(exact);
  const ParameterPort port = parameterPort(index);
  auto givesBack = [&](float x) {
    return x >= port.minimum && x <= port.maximum && static_cast<float>(normalisedOf(index, x)) == v;
  };
  // The shortest decimal that does it, so hosts show 100 rather than 99.9999924.
  if (const float x = shortestDecimal(exact, 1e-5, givesBack); givesBack(x)) return x;
  float up = nearest, down = nearest;
  // The rules are smooth: a few float steps either way reach the value if any float does.
  for (int step = 0; step < 256; ++step) {
    if (givesBack(up)) return up;
    if (givesBack(down)) return down;
    up = std::nextafter(up, std::numeric_limits<float>::infinity());
    down = std::nextafter(down, -std::numeric_limits<float>::infinity());
  }
  return nearest;
}

}  // namespace lindrel::lv2
