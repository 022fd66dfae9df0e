/*
 * Gives the tests an engine wired to a scripted host, plus stereo signals to feed it. A Rig owns
 * both: tests set parameters through it and call restart() when FAT or the host's settings must
 * take effect, upon which resume queries the host. noise() makes repeatable input, run() passes it
 * through in blocks, and peakOf() measures the result. applyTelephone() loads a complete program
 * in the order the engine expects.
 */
#pragma once
// Shared test fixtures: a host that records what resume asks of it, block runners, noise, and the
// normalised values of a program given in engineering units.

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/equaliser.h"
#include "engine/program_layout.h"

namespace lindrel::test {

// Tests change the plain fields to script the answers. Calls are logged only while recording is
// true, so set-up can be kept out of a checked sequence.
struct TestHost final : EngineHost {
  Equaliser* engine = nullptr;
  double rate = 44100.0;
  int latency = 0;
  int block = 512;
  bool reports = false;
  bool connected = true;
  // Stays at -1 until the engine reports a delay, which tells no report from a report of 0.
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
    // Sends the current value through setParameter again, so its effects are worked out anew. The
    // engine pointer must be set by then.
    engine->setParameter(index, engine->getParameter(index));
  }
};

// An engine with its host, as the effect would hold them.
struct Rig {
  // Must be declared before eq: members are built in declaration order, and eq is given the host.
  TestHost host;
  Equaliser eq{host};
  // The body runs after eq is built, so a rate passed here reaches the engine only when it next
  // asks the host, as on restart().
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
    // Comes last, because switching FAT off takes effect only on resume.
    restart();
  }
};

struct Stereo {
  std::vector<float> left, right;
  explicit Stereo(size_t frames = 0, float fill = 0.0f) : left(frames, fill), right(frames, fill) {}
  // Reads the left side only, so both vectors must keep the same length.
  size_t size() const { return left.size(); }
};

// Both channels draw in turn from one generator, so they differ from each other, while the same
// seed gives the same signal again.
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
  // An output of the wrong size, including the empty default, is replaced with silence, so
  // accumulation then starts from zero.
  if (out.size() != in.size()) out = Stereo(in.size());
  for (size_t at = 0; at < in.size(); at += block) {
    // The last block may be short: 1000 frames in blocks of 512 run as 512 and 488. A block of 0
    // would never advance.
    const int n = static_cast<int>(std::min<size_t>(block, in.size() - at));
    const float* ins[2] = {in.left.data() + at, in.right.data() + at};
    float* outs[2] = {out.left.data() + at, out.right.data() + at};
    if (accumulate) eq.process(ins, outs, n);
    else eq.processReplacing(ins, outs, n);
  }
  return out;
}

// The range end is clamped to the vector, and an empty range gives 0. A NaN sample is passed over,
// because std::max keeps p when the comparison is false, so finiteness needs its own check.
inline double peakOf(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
  double p = 0.0;
  for (size_t i = from; i < std::min(to, x.size()); ++i) p = std::max(p, std::fabs(static_cast<double>(x[i])));
  return p;
}

// The "Telephone" factory program, applied in the order a program change applies it.
inline void applyTelephone(Rig& rig) {
  std::vector<std::pair<int, double>> v(kParameterCount, {0, 0.0});
  // Starts from the blank record, so a parameter not named below still has a defined value.
  for (int i = 0; i < kParameterCount; ++i) v[i] = {i, blankRecordValue(i)};
  auto put = [&](int i, double x) { v[i].second = x; };
  put(kPower, 1); put(kFat, 1); put(kLeft, 1); put(kRight, 1); put(kRange, rangeValue(100)); put(kLimSat, 0);
  put(kOutput, squareLawValue(0));
  put(kLowCutSwitch, 1); put(kLowCutFreq, lowCutFrequencyValue(396)); put(kLowCutQ, cutQValue(0.35)); put(kLowCutType, 0);
  put(kLowShelfSwitch, 1); put(kLowShelfFreq, lowShelfFrequencyValue(474)); put(kLowShelfQ, shelfQValue(1.41));
  put(kLowShelfGain, squareLawValue(-24));
  put(kLowMidSwitch, 1); put(kLowMidFreq, lowMidFrequencyValue(1000)); put(kLowMidQ, lowMidQValue(9.61));
  put(kLowMidGain, squareLawValue(1.25));
  put(kMiddleSwitch, 1); put(kMiddleFreq, middleFrequencyValue(2200)); put(kMiddleQ, middleQValue(0.49));
  put(kMiddleGain, squareLawValue(7.96));
  put(kHighMidSwitch, 1); put(kHighMidFreq, highMidFrequencyValue(4000)); put(kHighMidQ, lowMidQValue(0.41));
  put(kHighMidGain, squareLawValue(-0.55));
  put(kHighShelfSwitch, 1); put(kHighShelfFreq, highShelfFrequencyValue(4170));
  put(kHighShelfQ, shelfQValue(1.41)); put(kHighShelfGain, squareLawValue(-24));
  put(kHighCutSwitch, 1); put(kHighCutFreq, highCutFrequencyValue(2020)); put(kHighCutQ, cutQValue(0.71)); put(kHighCutType, 0);
  for (int i : kProgramApplyOrder) {
    rig.set(i, v[i].second);
    // FAT takes effect only on resume, so restarting here lets the parameters later in the order
    // be set with the new oversampling already in force.
    if (i == kFat) rig.restart();
  }
}

}  // namespace lindrel::test
