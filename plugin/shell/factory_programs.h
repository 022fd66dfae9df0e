// Factory programs: engineering values turned into program records.
#pragma once

#include "engine/parameters.h"
#include "eq_program.h"

// The bands under the names the factory table uses, in the engine's band order.
enum class EqBand {
  LowCut = lindrel::kLowCut,
  LowShlf = lindrel::kLowShelf,
  LowMid = lindrel::kLowMid,
  Middle = lindrel::kMiddle,
  HighMid = lindrel::kHighMid,
  HghShlf = lindrel::kHighShelf,
  HighCut = lindrel::kHighCut,
};

// A band as the panel shows it: switch, Hz, Q, and dB (gain bands) or type 0/1 (cut bands).
struct BandValues {
  int on;
  double frequency;
  double q;
  double gainDb;
  int type;
};

struct ProgramValues {
  int power = 1;
  int fat = 1;
  int left = 1;
  int right = 1;
  double rangePercent = 100.0;
  int limSatMode = 0;
  double outputDb = 0.0;
  // Program 1, "Default": every band off at its panel default.
  BandValues bands[lindrel::kBandCount] = {
      {0, 10.0, 0.71, 0.0, 0},    {0, 100.0, 0.5, 0.0, 0},   {0, 250.0, 0.41, 0.0, 0},
      {0, 1000.0, 0.26, 0.0, 0},  {0, 4000.0, 0.41, 0.0, 0}, {0, 10000.0, 0.5, 0.0, 0},
      {0, 30000.0, 0.71, 0.0, 0},
  };

  BandValues& band(EqBand b) { return bands[static_cast<int>(b)]; }
  const BandValues& band(EqBand b) const { return bands[static_cast<int>(b)]; }
};

constexpr int kFactoryProgramCount = 51;

// Copies name and writes every slot but Scale, which keeps what the record holds.
void makeProgram(EqProgram& record, const char* name, const ProgramValues& values);

// Writes records 0 to 50 of a bank of at least 51 records.
void fillFactoryProgramBank(EqProgram* bank);
