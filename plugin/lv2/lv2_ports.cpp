#include "lv2_ports.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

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
    case editor::FieldText::Number: return PortUnit::None;
  }
  return PortUnit::None;
}

// The band a parameter belongs to is named by its switch.
std::string bandName(int index) { return parameterName(bandSwitchIndex(bandOfParameter(index))); }

bool isBandSwitch(int index) { return bandOfParameter(index) >= 0 && bandSwitchIndex(bandOfParameter(index)) == index; }

}  // namespace

ParameterPort parameterPort(int index) {
  if (const editor::ValueField* field = fieldOf(index)) {
    return {index, PortKind::Continuous, unitOf(field->text), field->minimum, field->maximum,
            field->text == editor::FieldText::Frequency || field->text == editor::FieldText::Number};
  }
  switch (index) {
    case kResetAll: return {index, PortKind::Trigger, PortUnit::None, 0.0f, 1.0f, false};
    case kLimSat: return {index, PortKind::Mode, PortUnit::None, 0.0f, static_cast<float>(kSatHard), false};
    case kLowCutType:
    case kHighCutType: return {index, PortKind::SlopeType, PortUnit::None, 0.0f, 1.0f, false};
    case kScale: return {index, PortKind::DisplayScale, PortUnit::None, 0.0f, 1.0f, false};
    default: return {index, PortKind::Toggle, PortUnit::None, 0.0f, 1.0f, false};
  }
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

double normalisedOf(int index, double x) {
  const ParameterPort port = parameterPort(index);
  if (const editor::ValueField* field = fieldOf(index)) return editor::normalisedFromTyped(*field, x);
  x = std::clamp(x, static_cast<double>(port.minimum), static_cast<double>(port.maximum));
  switch (port.kind) {
    case PortKind::Mode: return limSatValue(static_cast<int>(x));
    case PortKind::Trigger: return 0.0;
    default: return x;
  }
}

float exactPortValue(int index, float v) {
  const double exact = portValueOf(index, v);
  const float nearest = static_cast<float>(exact);
  auto givesBack = [&](float x) { return static_cast<float>(normalisedOf(index, x)) == v; };
  // The shortest decimal that does it, so hosts show 100 rather than 99.9999924.
  for (int digits = 1; digits <= 9; ++digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, exact);
    const float x = std::strtof(text, nullptr);
    if (givesBack(x)) return x;
  }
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
