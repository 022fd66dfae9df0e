// The LV2 plug-in's ports: the 37 parameters first, each at the port index of its parameter
// number, then the audio and the readouts. Port values are in the parameter's own units (Hz, dB,
// %, Q, a mode number, 0/1); the conversions use the engine's rules and the editor's field ranges,
// so the description, the plug-in and its UI cannot disagree about them.
#pragma once

#include <string>

#include "engine/parameters.h"

namespace lindrel::lv2 {

inline constexpr const char* kPluginUri = "urn:orvik:lindrel";
inline constexpr const char* kUiUri = "urn:orvik:lindrel#ui";
inline constexpr const char* kBankStateUri = "urn:orvik:lindrel#bank";

enum PortIndex : int {
  kFirstParameterPort = 0,  // parameter i at port i
  kInputLeft = kParameterCount,
  kInputRight,
  kOutputLeft,
  kOutputRight,
  kLatencyPort,
  kPeakLeftPort,
  kPeakRightPort,
  kPortCount
};

// The peak readouts in dB; silence reads as this floor (the editor shows it as "-oodB").
inline constexpr float kPeakFloorDb = -120.0f;
inline constexpr float kPeakCeilingDb = 12.0412f;  // the meters cap peaks at 4.0

enum class PortKind {
  Toggle,       // 0 or 1 (Power, Left, Right, FAT, band switches)
  Trigger,      // ResetAll: a press is a rise to 1
  Mode,         // LimSat: 0 to 7
  SlopeType,    // FltType: 0 = 12 dB/oct, 1 = 24 dB/oct
  DisplayScale, // Scale: 0, 0.5 or 1, the response display's factor
  Continuous,   // the 21 knob parameters, in the units of their value fields
};

enum class PortUnit { Unitless, Hertz, Decibels, Percent };

struct ParameterPort {
  int index;
  PortKind kind;
  PortUnit unit;
  float minimum;
  float maximum;
  bool logarithmic;  // frequencies and Q values
};

// Continuous ports span their knob's range, widened to take in every factory program.
ParameterPort parameterPort(int index);

// "power", "lowcut_freq", "highmid_gain": unique, stable (hosts keep them in sessions).
std::string portSymbol(int index);
// "Power", "LowCut Freq", "HighMid Gain": band parameters carry their band's name.
std::string portName(int index);

// The parameter's value in its port's units for a normalised value v.
double portValueOf(int index, double normalised);
// A port value as the decimal number it was written as: the shortest decimal that reads back as
// the same float (0.355f is 0.355). Presets and hosts write decimals, and the engine's rules are
// steep enough in places (a shelf Q near its lower end) for the float's own error to show.
double decimalValue(float portValue);
// The normalised value a port value stands for, through decimalValue and the knob's inverse rule,
// as the editor takes a typed value. Values outside the port's range count as its nearest end;
// ResetAll has none (0).
double normalisedOf(int index, float portValue);
// The port value that gives exactly the stored value v back: the float nearest portValueOf(v) for
// which normalisedOf, rounded to float, is v. Defaults and presets are written with it, so a
// program applied through the ports sounds as the same program selected in the VST build.
float exactPortValue(int index, float v);

}  // namespace lindrel::lv2
