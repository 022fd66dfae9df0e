// The 51 factory programs, each listed by what differs from "Default".
#include "factory_programs.h"

namespace {

// The position of a name is the mode number handed on to limSatValue, so reordering or inserting
// names changes the programs that use them. Thru has to stay 0, the mode ProgramValues starts
// with.
enum LimSatMode { Thru, VintLim, LimSoft, LimHard, DynSoft, DynHard, SatSoft, SatHard };

// Builds one program by chaining: it starts as Default, and each call overwrites one setting and
// returns the same object for the next call. The chain works on a temporary, which lives until the
// end of the full expression, long enough for add to convert it. A second call for the same
// setting replaces the first.
struct Preset {
  ProgramValues values;

  Preset& limSat(int mode) {
    values.limSatMode = mode;
    return *this;
  }
  Preset& output(double db) {
    values.outputDb = db;
    return *this;
  }
  // The sign is kept: 100 is the default, and -100 makes the engine derive -1 for Range.
  Preset& range(double percent) {
    values.rangePercent = percent;
    return *this;
  }
  // The last argument is a slope in dB per octave, not a gain as in the shelf and mid calls below.
  Preset& lowCut(double hz, double q, int slopeDb) { return cut(EqBand::LowCut, hz, q, slopeDb); }
  Preset& lowShlf(double hz, double q, double db) { return gain(EqBand::LowShlf, hz, q, db); }
  Preset& lowMid(double hz, double q, double db) { return gain(EqBand::LowMid, hz, q, db); }
  Preset& middle(double hz, double q, double db) { return gain(EqBand::Middle, hz, q, db); }
  Preset& highMid(double hz, double q, double db) { return gain(EqBand::HighMid, hz, q, db); }
  Preset& hghShlf(double hz, double q, double db) { return gain(EqBand::HghShlf, hz, q, db); }
  Preset& highCut(double hz, double q, int slopeDb) { return cut(EqBand::HighCut, hz, q, slopeDb); }

private:
  // Replaces the whole band and switches it on. Only a slope of 24 gives type 1; 12, like any
  // other number, gives type 0. The gain is a filler, as makeProgram stores the type for a cut
  // band.
  Preset& cut(EqBand band, double hz, double q, int slopeDb) {
    values.band(band) = {1, hz, q, 0.0, slopeDb == 24 ? 1 : 0};
    return *this;
  }
  // Switches the band on whatever the gain, so a band listed at 0 dB is on, unlike one that is
  // left out. The type is the filler here.
  Preset& gain(EqBand band, double hz, double q, double db) {
    values.band(band) = {1, hz, q, db, 0};
    return *this;
  }
};

// Returned by value, so each caller chains further calls on its own copy and the variants cannot
// affect each other.
Preset bottle1() {
  return Preset().limSat(LimSoft).output(-6).lowMid(500, 5, 24).middle(1000, 5, 24).highMid(2000, 5, 24);
}

Preset strange1() {
  return Preset().limSat(VintLim).lowShlf(63, 0.7, -6).lowMid(250, 2, 12).middle(1000, 1, -12)
      .highMid(4000, 2, 12).hghShlf(12000, 0.7, -6);
}

}  // namespace

// The order of the add calls is the program numbering: Default goes to record 0 and 60Hz Even to
// record 50. Inserting or moving a line shifts the programs after it, and kFactoryProgramCount has
// to match the number of calls.
void fillFactoryProgramBank(EqProgram* bank) {
  int next = 0;
  // next is captured by reference, so each call moves on by one record. Records after the last one
  // added keep what they held.
  auto add = [&](const char* name, const Preset& preset) { makeProgram(bank[next++], name, preset.values); };

  add("Default", Preset());
  // The three bands are on at 0 dB, so this program sets frequencies and Qs without boosting or
  // cutting; Presence does the same.
  add("3 Amigos", Preset().lowMid(85, 0.41, 0).middle(340, 0.26, 0).highMid(8260, 0.41, 0));
  add("Presence", Preset().lowMid(150, 1.14, 0).middle(800, 0.18, 0).highMid(7460, 1.46, 0));
  add("Energy drink", Preset().limSat(VintLim).lowCut(34, 1.1, 12).lowMid(172, 0.45, 1.5).middle(3500, 1.41, -2)
                          .highMid(7830, 0.41, 2).hghShlf(14000, 0.5, -1));
  add("Clarity", Preset().highMid(5730, 0.41, 1.4));
  add("Air", Preset().hghShlf(12400, 0.5, 3.4));
  add("Mid range", Preset().middle(2000, 0.26, 1.5));
  add("Getting closer", Preset().lowShlf(200, 0.355, 3).highMid(5780, 0.41, 3.65));
  add("Pull-back", Preset().lowShlf(200, 0.4, -2).middle(3500, 0.71, -2).highCut(30000, 0.46, 12));
  add("Loudness", Preset().lowShlf(100, 0.5, 6).hghShlf(16000, 0.5, 4));
  add("Soft loudness", Preset().lowShlf(100, 0.5, 3).hghShlf(10000, 0.5, 3));
  add("Warm loudness", Preset().limSat(VintLim).lowCut(24, 0.9, 12).lowShlf(100, 0.356, 3).lowMid(98, 0.38, 1)
                           .highMid(8500, 0.41, 2));
  add("P-loudness", Preset().middle(1380, 0.08, -1.3).highMid(3500, 0.71, -1.5));
  add("Kick contour", Preset().lowCut(35, 1.2, 12));
  add("Massive bottom", Preset().lowCut(34, 1.2, 12).lowMid(170, 0.81, 1.5));
  // Both bands sit at 80 Hz: the cut at Q 0.35 is wide, and the boost at Q 0.71 is narrower inside
  // it.
  add("Stressed bass", Preset().lowMid(80, 0.35, -10).middle(80, 0.71, 13.5));
  add("Sub Workout", Preset().lowMid(30, 0.41, 6));
  add("Bass Boost", Preset().lowMid(100, 0.41, 6));
  // The two cut bands limit the range from both sides, at 396 and 2020 Hz.
  add("Telephone", Preset().lowCut(396, 0.35, 12).lowShlf(474, 1.41, -24).lowMid(1000, 9.61, 1.25)
                       .middle(2200, 0.49, 7.96).highMid(4000, 0.41, -0.55).hghShlf(4170, 1.41, -24)
                       .highCut(2020, 0.71, 12));
  add("Plastic speaker 1", Preset().limSat(DynSoft).output(12).lowCut(12, 0.35, 12).lowShlf(250, 1.41, -12)
                               .lowMid(500, 2.25, -24).middle(1000, 2.3, -21).highMid(2000, 2, -15.8)
                               .hghShlf(3000, 1.41, -12).highCut(14000, 0.71, 12));
  add("Plastic speaker 2", Preset().limSat(DynSoft).output(12).lowCut(38, 0.45, 12).lowShlf(250, 1.41, -12.5)
                               .lowMid(500, 1.74, -20).middle(1000, 2.3, -18).highMid(2000, 2, -16)
                               .hghShlf(3550, 1.51, -16).highCut(12000, 0.71, 12));
  add("Radio 1", Preset().limSat(DynHard).lowCut(221, 0.61, 12).lowMid(1250, 2, 7).middle(3500, 2, 4)
                     .highMid(5400, 2, 6).highCut(9550, 1.41, 12));
  // The slopes differ: 12 stores type 0 for LowCut and 24 stores type 1 for HighCut.
  add("Radio 2", Preset().limSat(DynHard).lowCut(150, 0.71, 12).lowMid(500, 2, 7).middle(1500, 2, 4)
                     .highMid(5400, 2, 6).highCut(9550, 1.41, 24));
  add("Radio 3", Preset().limSat(DynHard).lowCut(124, 1.06, 12).lowMid(500, 0.71, 4).middle(2800, 2.5, -6)
                     .highMid(8000, 2, 6).highCut(9550, 1.06, 24));
  add("Pocked radio", Preset().limSat(DynHard).lowCut(288, 1.06, 24).lowShlf(2000, 0.355, -6)
                          .middle(2800, 1.55, 14).highMid(5900, 2, 14).highCut(4120, 1.06, 24));
  add("Headphones out", Preset().limSat(VintLim).lowShlf(370, 0.7, -24).middle(4000, 0.7, 10)
                            .hghShlf(10000, 0.78, -16));
  // The high shelf at 300 Hz lies below HighMid at 2400 Hz; nothing here ties the bands to a
  // rising order of frequency.
  add("Behind the wall", Preset().limSat(VintLim).lowCut(30, 1.4, 24).lowMid(80, 4, 6.7).middle(120, 4, 8)
                             .highMid(2400, 0.11, -24).hghShlf(300, 0.4, -24));
  add("Guitar amp", Preset().limSat(SatSoft).lowCut(100, 1.41, 12).lowMid(500, 5, -10).middle(1000, 5, -10)
                        .highMid(3000, 0.41, 10).hghShlf(7750, 0.75, -24));
  add("Bass amp", Preset().limSat(VintLim).lowCut(44, 1.41, 12).lowShlf(200, 0.5, 8).lowMid(500, 5, -10)
                      .middle(1000, 5, -10).highMid(4000, 0.41, 12).hghShlf(5000, 0.71, -24));
  add("Female 1", Preset().lowCut(35, 0.35, 12).highMid(5000, 0.41, 3));
  add("Female 2", Preset().lowCut(35, 0.35, 12).hghShlf(12000, 0.5, 6));
  add("Male 1", Preset().lowCut(20, 0.45, 12).highMid(5000, 0.41, 3));
  add("Male 2", Preset().lowCut(20, 0.45, 12).hghShlf(12000, 0.5, 6));
  add("Comby response", Preset().limSat(VintLim).output(-12).lowShlf(250, 1.41, 12).lowMid(500, 5, 24)
                            .middle(1000, 5, 21).highMid(2000, 2, 16).hghShlf(3000, 1.41, 12));
  add("Bottle 1", bottle1());
  // The second lowMid call replaces the 500 Hz band as a whole, so Q 5 and 24 dB are repeated to
  // leave only the frequency different.
  add("Bottle 2", bottle1().lowMid(250, 5, 24));
  add("Bottle 3", bottle1().highMid(1500, 5, 24));
  add("Notched 1", Preset().output(5).lowShlf(250, 1.41, -19).lowMid(500, 5, -24).middle(1000, 5, -24)
                       .highMid(2000, 5, -24).hghShlf(4000, 1.41, -19));
  add("Notched 2", Preset().output(1.2).lowShlf(100, 1.41, -19).lowMid(250, 5, -24).middle(1000, 5, -24)
                       .highMid(2000, 5, -24).hghShlf(5150, 1.41, -19));
  add("Notched 3", Preset().output(5).lowShlf(250, 1.41, -20).lowMid(500, 5, -24).middle(1000, 5, -24)
                       .highMid(1500, 5, -24).hghShlf(3000, 1.41, -20));
  // Extra 1 to 3 take the frequencies and Qs of Notched 1 to 3 with the signs of the gains
  // reversed. The output is set to -12 dB against band boosts of up to 24 dB.
  add("Extra 1", Preset().limSat(VintLim).output(-12).lowShlf(250, 1.41, 19).lowMid(500, 5, 24)
                     .middle(1000, 5, 24).highMid(2000, 5, 24).hghShlf(4000, 1.41, 19));
  add("Extra 2", Preset().limSat(VintLim).output(-12).lowShlf(100, 1.41, 19).lowMid(250, 5, 24)
                     .middle(1000, 5, 24).highMid(2000, 5, 24).hghShlf(5150, 1.41, 19));
  add("Extra 3", Preset().limSat(VintLim).output(-12).lowShlf(250, 1.41, 20).lowMid(500, 5, 24)
                     .middle(1000, 5, 24).highMid(1500, 5, 24).hghShlf(3000, 1.41, 20));
  add("Strange 1", strange1());
  add("Strange 2", strange1().range(-100));
  // Narrow cuts at Q 20 on the mains frequency and two multiples, shallower going up: -20, -16,
  // -12 dB. Each variant keeps the fundamental; Odd adds the 3rd and 5th harmonics (150, 250 Hz),
  // Even the 2nd and 4th (100, 200 Hz).
  add("50Hz Odd & Even", Preset().lowMid(50, 20, -20).middle(100, 20, -16).highMid(150, 20, -12));
  add("50Hz Odd", Preset().lowMid(50, 20, -20).middle(150, 20, -16).highMid(250, 20, -12));
  add("50Hz Even", Preset().lowMid(50, 20, -20).middle(100, 20, -16).highMid(200, 20, -12));
  add("60Hz Odd & Even", Preset().lowMid(60, 20, -20).middle(120, 20, -16).highMid(180, 20, -12));
  add("60Hz Odd", Preset().lowMid(60, 20, -20).middle(180, 20, -16).highMid(300, 20, -12));
  add("60Hz Even", Preset().lowMid(60, 20, -20).middle(120, 20, -16).highMid(240, 20, -12));
}
