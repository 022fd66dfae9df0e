#pragma once
// How a program record holds the parameters: the slot of each, and the order a program change
// applies them in. The record type itself belongs to the plug-in shell.

#include "engine/parameters.h"

namespace lindrel {

inline constexpr int kProgramSlotCount = kParameterCount - 1;  // every parameter but ResetAll has a slot

// Record slot of a parameter index, -1 for ResetAll and for indices out of range.
// Slots: Power, FAT, Range, Left, Right, LimSat, Output, parameters 8 to 35, Scale.
constexpr int programSlotOf(int index) {
  switch (index) {
    case kPower: return 0;
    case kFat: return 1;
    case kRange: return 2;
    case kLeft: return 3;
    case kRight: return 4;
    case kLimSat: return 5;
    case kOutput: return 6;
    case kScale: return 35;
    default: return index >= kLowCutSwitch && index <= kHighCutType ? index - 1 : -1;
  }
}

// A program change applies its record in this order. Output comes twice: once before and once
// after FAT, whose change suspends and resumes the engine; that is the order programs have always
// loaded in, so it stays. Range comes last so every band sees the final factor.
inline constexpr int kProgramApplyOrder[] = {
    kScale,          kLimSat,         kOutput,        kPower,          kLeft,         kRight,          kFat,
    kOutput,         kLowCutSwitch,   kLowCutFreq,    kLowCutQ,        kLowCutType,   kLowShelfSwitch, kLowShelfFreq,
    kLowShelfQ,      kLowShelfGain,   kLowMidSwitch,  kLowMidFreq,     kLowMidQ,      kLowMidGain,     kMiddleSwitch,
    kMiddleFreq,     kMiddleQ,        kMiddleGain,    kHighMidSwitch,  kHighMidFreq,  kHighMidQ,       kHighMidGain,
    kHighShelfSwitch, kHighShelfFreq, kHighShelfQ,    kHighShelfGain,  kHighCutSwitch, kHighCutFreq,   kHighCutQ,
    kHighCutType,    kRange};

}  // namespace lindrel
