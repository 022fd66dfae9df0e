#pragma once
// Shared test fixtures: a host that records what resume asks of it, block runners, noise, and the
// normalised values of a program given in engineering units.

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/equaliser.h"

namespace lindrel::test {

struct TestHost final : EngineHost {
  Equaliser* engine = nullptr;
  double rate = 44100.0;
  int latency = 0;
  int block = 512;
  bool reports = false;
  bool connected = true;
  int initialDelay = -1;
  bool recording = false;
  std::vector<std::string> calls;

  void note(const std::string& call) {
    if (recording) calls.push_back(call);
  }
  double sampleRate() override { note("sampleRate"); return rate; }
  int outputLatency() override { note("outputLatency"); return latency; }
  int blockSize() override { note("blockSize"); return block; }
  bool reportsConnectionChanges() override { note("reportsConnectionChanges"); return reports; }
  bool inputConnected(int index) override { note("inputConnected " + std::to_string(index)); return connected; }
  void setInitialDelay(int samples) override { note("setInitialDelay"); initialDelay = samples; }
  void reapplyParameter(int index) override {
    note("reapply " + std::to_string(index));
    engine->setParameter(index, engine->getParameter(index));
  }
};

// An engine with its host, as the effect would hold them.
struct Rig {
  TestHost host;
  Equaliser eq{host};
  explicit Rig(double rate = 44100.0) {
    host.engine = &eq;
    host.rate = rate;
  }
  void set(int index, double v) { eq.setParameter(index, static_cast<float>(v)); }
  void restart() {
    eq.suspend();
    eq.resume();
  }
  // Every band off, FAT off, Thru, 0 dB: the plain path.
  void flat() {
    set(kFat, 0.0);
    for (int b = 0; b < kBandCount; ++b) set(bandSwitchIndex(b), 0.0);
    restart();
  }
};

struct Stereo {
  std::vector<float> left, right;
  explicit Stereo(size_t frames = 0, float fill = 0.0f) : left(frames, fill), right(frames, fill) {}
  size_t size() const { return left.size(); }
};

inline Stereo noise(size_t frames, double amplitude, unsigned seed = 7) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> d(-amplitude, amplitude);
  Stereo s(frames);
  for (size_t i = 0; i < frames; ++i) {
    s.left[i] = static_cast<float>(d(rng));
    s.right[i] = static_cast<float>(d(rng));
  }
  return s;
}

// Runs `in` through the engine in blocks of `block` frames; out starts as `out` (for accumulation).
inline Stereo run(Equaliser& eq, const Stereo& in, int block = 512, bool accumulate = false, Stereo out = Stereo()) {
  if (out.size() != in.size()) out = Stereo(in.size());
  for (size_t at = 0; at < in.size(); at += block) {
    const int n = static_cast<int>(std::min<size_t>(block, in.size() - at));
    const float* ins[2] = {in.left.data() + at, in.right.data() + at};
    float* outs[2] = {out.left.data() + at, out.right.data() + at};
    if (accumulate) eq.process(ins, outs, n);
    else eq.processReplacing(ins, outs, n);
  }
  return out;
}

inline double peakOf(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
  double p = 0.0;
  for (size_t i = from; i < std::min(to, x.size()); ++i) p = std::max(p, std::fabs(static_cast<double>(x[i])));
  return p;
}

// Engineering values to normalised ones (the inverse rules programs are written with).
inline double gainValue(double db) { return db >= 0 ? (1 + std::sqrt(db / 24)) / 2 : (1 - std::sqrt(-db / 24)) / 2; }
inline double lowCutFreqValue(double f) { return std::log(f / 10) / std::log(2000.0); }
inline double highCutFreqValue(double f) { return std::log(f / 10) / std::log(3000.0); }
inline double cutQValue(double q) { return std::log10(q * 2.82842712474619) / std::log10(4.0); }
inline double shelfQValue(double q) { return std::sqrt(std::log10(q * 2.82842712474619) / std::log10(4.0)); }
inline double skewedFreqValue(double f, double base, double span, double mid) {
  return std::pow(std::log(f / base) / std::log(span), 1.0 / skewExponent(base, span, mid));
}
inline double peakQValue(double q, double power) { return std::pow(std::log(20 * q) / std::log(400.0), power); }
inline double lowMidQValue(double q) { return peakQValue(q, 0.659327233739363); }
inline double middleQValue(double q) { return peakQValue(q, 0.5357463854865783); }

// The "Telephone" factory program, applied in the order a program change applies it.
inline void applyTelephone(Rig& rig) {
  std::vector<std::pair<int, double>> v(kParameterCount, {0, 0.0});
  for (int i = 0; i < kParameterCount; ++i) v[i] = {i, blankRecordValue(i)};
  auto put = [&](int i, double x) { v[i].second = x; };
  put(kPower, 1); put(kFat, 1); put(kLeft, 1); put(kRight, 1); put(kRange, (1.0 + 1.5) / 3); put(kLimSat, 0);
  put(kOutput, gainValue(0));
  put(kLowCutSwitch, 1); put(kLowCutFreq, lowCutFreqValue(396)); put(kLowCutQ, cutQValue(0.35)); put(kLowCutType, 0);
  put(kLowShelfSwitch, 1); put(kLowShelfFreq, skewedFreqValue(474, 20, 100, 100)); put(kLowShelfQ, shelfQValue(1.41));
  put(kLowShelfGain, gainValue(-24));
  put(kLowMidSwitch, 1); put(kLowMidFreq, skewedFreqValue(1000, 16, 1000, 250)); put(kLowMidQ, lowMidQValue(9.61));
  put(kLowMidGain, gainValue(1.25));
  put(kMiddleSwitch, 1); put(kMiddleFreq, skewedFreqValue(2200, 20, 1000, 1000)); put(kMiddleQ, middleQValue(0.49));
  put(kMiddleGain, gainValue(7.96));
  put(kHighMidSwitch, 1); put(kHighMidFreq, skewedFreqValue(4000, 24, 1000, 4000)); put(kHighMidQ, lowMidQValue(0.41));
  put(kHighMidGain, gainValue(-0.55));
  put(kHighShelfSwitch, 1); put(kHighShelfFreq, skewedFreqValue(4170, 300, 100, 10000));
  put(kHighShelfQ, shelfQValue(1.41)); put(kHighShelfGain, gainValue(-24));
  put(kHighCutSwitch, 1); put(kHighCutFreq, highCutFreqValue(2020)); put(kHighCutQ, cutQValue(0.71)); put(kHighCutType, 0);
  const int order[] = {36, 6, 7, 0, 2, 3, 4, 7};
  for (int i : order) {
    rig.set(i, v[i].second);
    if (i == kFat) rig.restart();
  }
  for (int i = 8; i <= 35; ++i) rig.set(i, v[i].second);
  rig.set(kRange, v[kRange].second);
}

}  // namespace lindrel::test
