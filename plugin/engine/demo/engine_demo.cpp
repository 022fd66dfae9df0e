// Runs the engine on generated pink noise through a few settings and prints what it measured.

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/equaliser.h"

namespace {

using namespace lindrel;

// Answers the engine's questions with fixed values: 44100 Hz, blocks of 512, no output latency,
// both inputs connected. The engine takes its host in the constructor, so the pointer back to it
// can only be filled in afterwards, and must be before resume calls reapplyParameter.
struct DemoHost final : EngineHost {
  Equaliser* engine = nullptr;
  double rate = 44100.0;
  int delay = 0;
  double sampleRate() override { return rate; }
  int outputLatency() override { return 0; }
  int blockSize() override { return 512; }
  bool reportsConnectionChanges() override { return false; }
  bool inputConnected(int) override { return true; }
  void setInitialDelay(int samples) override { delay = samples; }
  // Writes the stored value back, so that setParameter's side effects on the engine run again.
  void reapplyParameter(int index) override { engine->setParameter(index, engine->getParameter(index)); }
};

// Paul Kellet's economy pink filter over white noise.
std::vector<float> pinkNoise(int frames, unsigned seed) {
  // A fixed seed gives the same noise on every run; the caller passes 1 and 2 so that left and
  // right differ.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> white(-1.0, 1.0);
  std::vector<float> out(frames);
  double b0 = 0, b1 = 0, b2 = 0;
  for (int i = 0; i < frames; ++i) {
    const double w = white(rng);
    // Three one-pole low-passes with ever shorter memory are summed with a little of the raw
    // noise, which approximates a spectrum falling 3 dB per octave.
    b0 = 0.99765 * b0 + w * 0.0990460;
    b1 = 0.96300 * b1 + w * 0.2965164;
    b2 = 0.57000 * b2 + w * 1.0526913;
    out[i] = static_cast<float>(0.12 * (b0 + b1 + b2 + w * 0.1848));
  }
  return out;
}

// Root mean square from sample `from` to the end; `from` must be below the size, or the division
// is by zero.
double rms(const std::vector<float>& x, int from) {
  double s = 0;
  for (size_t i = from; i < x.size(); ++i) s += double(x[i]) * x[i];
  return std::sqrt(s / double(x.size() - from));
}

double peak(const std::vector<float>& x, int from) {
  double p = 0;
  for (size_t i = from; i < x.size(); ++i) p = std::max(p, std::fabs(double(x[i])));
  return p;
}

// Zero has no logarithm, so silence gives -999; 0.5 gives about -6.02.
double db(double x) { return x > 0 ? 20.0 * std::log10(x) : -999.0; }

// A program value from its engineering value, as a host sends it.
float value(double (*rule)(double), double x) { return static_cast<float>(rule(x)); }

// Parameter index and normalised value pairs, set in the order listed.
struct Setting {
  const char* name;
  std::vector<std::pair<int, float>> values;
};

}  // namespace

int main() {
  const int frames = 4 * 44100;
  const std::vector<float> inL = pinkNoise(frames, 1), inR = pinkNoise(frames, 2);
  const Setting settings[] = {
      {"flat (every band off, FAT off)", {{kFat, 0.0f}}},
      {"loudness: low shelf +6 dB at 100 Hz, high shelf +4 dB at 16 kHz",
       {{kFat, 0.0f}, {kLowShelfSwitch, 1.0f}, {kLowShelfGain, value(squareLawValue, 6)}, {kHighShelfSwitch, 1.0f},
        {kHighShelfGain, value(squareLawValue, 4)}, {kHighShelfFreq, value(highShelfFrequencyValue, 16000)}}},
      {"band pass: cuts at 396 Hz and 2020 Hz, 24 dB/oct, FAT on",
       {{kFat, 1.0f}, {kLowCutSwitch, 1.0f}, {kLowCutFreq, value(lowCutFrequencyValue, 396)}, {kLowCutType, 1.0f},
        {kHighCutSwitch, 1.0f}, {kHighCutFreq, value(highCutFrequencyValue, 2020)}, {kHighCutType, 1.0f}}},
      {"peak +9 dB at 1 kHz, +12 dB output into VintLim",
       {{kFat, 0.0f}, {kMiddleSwitch, 1.0f}, {kMiddleGain, value(squareLawValue, 9)}, {kMiddleQ, 0.7f},
        {kOutput, value(squareLawValue, 12)}, {kLimSat, 0.125f}}},
      {"+12 dB output into SatHard",
       {{kFat, 0.0f}, {kOutput, value(squareLawValue, 12)}, {kLimSat, 0.875f}}},
  };
  std::printf("Orvik Lindrel engine demo: %d frames of pink noise at 44100 Hz, block 512\n\n", frames);
  for (const Setting& s : settings) {
    // A new host and engine for each setting, so no parameter or filter history carries over.
    DemoHost host;
    Equaliser eq(host);
    host.engine = &eq;
    for (auto [index, v] : s.values) eq.setParameter(index, v);
    // Follows the parameters, so that the first block starts with its filters on their targets
    // instead of gliding there.
    eq.suspend();
    eq.resume();
    std::vector<float> outL(frames), outR(frames);
    // 176400 frames make 344 full blocks and a last one of 272, hence the minimum below.
    for (int at = 0; at < frames; at += 512) {
      const float* in[2] = {inL.data() + at, inR.data() + at};
      float* out[2] = {outL.data() + at, outR.data() + at};
      eq.processReplacing(in, out, std::min(512, frames - at));
    }
    const int settle = 44100;  // levels past the first second, well past the filters' ring-in
    std::printf("%s\n", s.name);
    std::printf("  RMS in %.2f dBFS, out L %.2f / R %.2f dBFS; peak out %.3f; latency %d samples (%.3f ms)\n",
                db(rms(inL, settle)), db(rms(outL, settle)), db(rms(outR, settle)), peak(outL, settle),
                eq.latencySamples(), eq.latencyMs());
    // Setting parameters only marks the curves due; totalCurve is current after this call.
    eq.refreshCurves();
    std::printf("  response:");
    for (int hz : {30, 100, 400, 1000, 2000, 5000, 10000, 16000}) {
      // Inverts curveFrequency to the nearest point: 1000 Hz gives 2 / 0.0103179 = 193.8, so point
      // 194, at about 1004 Hz.
      const int i = static_cast<int>(std::lround((std::log10(double(hz)) - 1.0) / 0.010317863451125158));
      const double m = eq.totalCurve[i];
      // Points without a value hold -1.0 and print as 0.0 dB.
      std::printf(" %dHz %+.1f dB", hz, m > 0 ? db(m) : 0.0);
    }
    std::printf("\n\n");
  }
  return 0;
}
