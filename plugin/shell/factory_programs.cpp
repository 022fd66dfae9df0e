#include "factory_programs.h"

#include <cmath>


namespace inverse {

namespace {

struct FrequencyLaw {
  double base;
  double span;
  double mid;
};

FrequencyLaw lawOf(EqBand band) {
  switch (band) {
    case EqBand::LowShlf: return {20.0, 100.0, 100.0};
    case EqBand::LowMid: return {16.0, 1000.0, 250.0};
    case EqBand::Middle: return {20.0, 1000.0, 1000.0};
    case EqBand::HighMid: return {24.0, 1000.0, 4000.0};
    default: return {300.0, 100.0, 10000.0};
  }
}

constexpr double kTwoSqrtTwo = 2.82842712474619;

}  // namespace

double range(double percent) { return (0.01 * percent + 1.5) / 3.0; }

double limSat(int mode) { return mode * 0.125; }

double decibels(double db) {
  return db >= 0.0 ? (1.0 + std::sqrt(db / 24.0)) / 2.0 : (1.0 - std::sqrt(-db / 24.0)) / 2.0;
}

double cutFrequency(EqBand band, double hz) {
  return std::log(hz / 10.0) / std::log(band == EqBand::HighCut ? 3000.0 : 2000.0);
}

double cutQ(double q) { return std::log10(q * kTwoSqrtTwo) / std::log10(4.0); }

double shelfQ(double q) { return std::sqrt(cutQ(q)); }

double bandFrequency(EqBand band, double hz) {
  const FrequencyLaw law = lawOf(band);
  // v = 0.5 lands on the mid frequency.
  const double k = std::log(std::log(law.mid / law.base) / std::log(law.span)) / std::log(0.5);
  return std::pow(std::log(hz / law.base) / std::log(law.span), 1.0 / k);
}

double peakQ(EqBand band, double q) {
  const double exponent = band == EqBand::Middle ? 0.5357463854865783 : 0.659327233739363;
  return std::pow(std::log(20.0 * q) / std::log(400.0), exponent);
}

}  // namespace inverse

void makeProgram(EqProgram& record, const char* name, const ProgramValues& values) {
  setRecordName(record, name);
  auto put = [&record](int parameterIndex, double value) {
    record.values[programSlotOf(parameterIndex)] = static_cast<float>(value);
  };
  put(0, values.power);
  put(2, values.left);
  put(3, values.right);
  put(4, values.fat);
  put(5, inverse::range(values.rangePercent));
  put(6, inverse::limSat(values.limSatMode));
  put(7, inverse::decibels(values.outputDb));
  for (int b = 0; b < kBandCount; ++b) {
    const EqBand band = static_cast<EqBand>(b);
    const BandValues& v = values.bands[b];
    const int first = 8 + 4 * b;
    put(first, v.on);
    if (band == EqBand::LowCut || band == EqBand::HighCut) {
      put(first + 1, inverse::cutFrequency(band, v.frequency));
      put(first + 2, inverse::cutQ(v.q));
      put(first + 3, v.type);
    } else {
      put(first + 1, inverse::bandFrequency(band, v.frequency));
      put(first + 2, band == EqBand::LowShlf || band == EqBand::HghShlf ? inverse::shelfQ(v.q)
                                                                         : inverse::peakQ(band, v.q));
      put(first + 3, inverse::decibels(v.gainDb));
    }
  }
}
