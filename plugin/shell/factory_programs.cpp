/*
 * Turns a program given in Hz, Q, dB and percent into the normalised floats that a bank record
 * stores. makeProgram writes the name and the global parameters first, then walks the bands, where
 * two helpers pick the engine's inverse rule that suits the band's frequency and Q.
 */
#include "factory_programs.h"

namespace {

// The normalised frequency and Q of a band from its Hz and Q, through the engine's inverse rules.
double frequencyValue(EqBand band, double hz) {
  switch (band) {
    case EqBand::LowCut: return lindrel::lowCutFrequencyValue(hz);
    case EqBand::LowShlf: return lindrel::lowShelfFrequencyValue(hz);
    case EqBand::LowMid: return lindrel::lowMidFrequencyValue(hz);
    case EqBand::Middle: return lindrel::middleFrequencyValue(hz);
    case EqBand::HighMid: return lindrel::highMidFrequencyValue(hz);
    case EqBand::HghShlf: return lindrel::highShelfFrequencyValue(hz);
    case EqBand::HighCut: return lindrel::highCutFrequencyValue(hz);
  }
  return 0.0;
}

double qValue(EqBand band, double q) {
  switch (band) {
    case EqBand::LowCut: case EqBand::HighCut: return lindrel::cutQValue(q);
    case EqBand::LowShlf: case EqBand::HghShlf: return lindrel::shelfQValue(q);
    case EqBand::Middle: return lindrel::middleQValue(q);
    case EqBand::LowMid: case EqBand::HighMid: return lindrel::lowMidQValue(q);
  }
  return 0.0;
}

}  // namespace

void makeProgram(EqProgram& record, const char* name, const ProgramValues& values) {
  setRecordName(record, name);
  // The slot is used as an index without a check, so put must only be given parameters that have
  // one; ResetAll has none.
  auto put = [&record](int parameterIndex, double value) {
    record.values[programSlotOf(parameterIndex)] = static_cast<float>(value);
  };
  put(lindrel::kPower, values.power);
  put(lindrel::kLeft, values.left);
  put(lindrel::kRight, values.right);
  put(lindrel::kFat, values.fat);
  put(lindrel::kRange, lindrel::rangeValue(values.rangePercent));
  put(lindrel::kLimSat, lindrel::limSatValue(values.limSatMode));
  put(lindrel::kOutput, lindrel::squareLawValue(values.outputDb));
  for (int b = 0; b < lindrel::kBandCount; ++b) {
    const EqBand band = static_cast<EqBand>(b);
    const BandValues& v = values.bands[b];
    // A band's four parameters sit side by side: switch, frequency, Q, then gain or type. LowCut's
    // switch is 8, so its type lands on 11.
    const int first = lindrel::bandSwitchIndex(b);
    const bool cut = band == EqBand::LowCut || band == EqBand::HighCut;
    put(first, v.on);
    put(first + 1, frequencyValue(band, v.frequency));
    put(first + 2, qValue(band, v.q));
    // A cut band's type is already 0 or 1 and needs no conversion.
    put(first + 3, cut ? v.type : lindrel::squareLawValue(v.gainDb));
  }
}
