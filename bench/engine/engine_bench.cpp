// Nanoseconds per stereo frame of the engine in its main configurations, and the floor: a bare
// stereo cascade of the same nine sections with fixed coefficients, without glide.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/equaliser.h"
#include "sample_pair.h"

namespace {

using namespace lindrel;

struct BenchHost final : EngineHost {
  Equaliser* engine = nullptr;
  double sampleRate() override { return 44100.0; }
  int outputLatency() override { return 0; }
  int blockSize() override { return 512; }
  bool reportsConnectionChanges() override { return false; }
  bool inputConnected(int) override { return true; }
  void setInitialDelay(int) override {}
  void reapplyParameter(int index) override { engine->setParameter(index, engine->getParameter(index)); }
};

struct Engine {
  BenchHost host;
  Equaliser eq{host};
  Engine() { host.engine = &eq; }
  void set(int index, double v) { eq.setParameter(index, static_cast<float>(v)); }
  void restart() {
    eq.suspend();
    eq.resume();
  }
};

std::vector<float> noise(size_t n, double amplitude, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> d(-amplitude, amplitude);
  std::vector<float> v(n);
  for (float& x : v) x = static_cast<float>(d(rng));
  return v;
}

enum class Setup { PowerOff, BandsOff, AllBands };

void configure(Engine& e, Setup setup, bool fat, int mode) {
  e.set(kFat, fat ? 1.0 : 0.0);
  e.set(kLimSat, mode / 8.0);
  const bool bands = setup == Setup::AllBands;
  for (int b = 0; b < kBandCount; ++b) e.set(bandSwitchIndex(b), bands ? 1.0 : 0.0);
  e.set(kLowCutType, 1.0);
  e.set(kHighCutType, 1.0);
  e.set(kLowCutFreq, 0.3);
  e.set(kHighCutFreq, 0.85);
  e.set(kLowShelfGain, 0.7);
  e.set(kLowMidGain, 0.35);
  e.set(kMiddleGain, 0.6);
  e.set(kHighMidGain, 0.4);
  e.set(kHighShelfGain, 0.65);
  e.restart();
  if (setup == Setup::PowerOff) e.set(kPower, 0.0);
}

constexpr int kRate = 44100;

void runEngine(benchmark::State& state, Setup setup, bool fat, int mode, bool silenceAfterBurst) {
  const int block = static_cast<int>(state.range(0));
  auto engine = std::make_unique<Engine>();
  configure(*engine, setup, fat, mode);
  const size_t span = 8192;
  std::vector<float> inL = noise(span, silenceAfterBurst ? 1.0 : 0.5, 1), inR = noise(span, silenceAfterBurst ? 1.0 : 0.5, 2);
  std::vector<float> outL(span), outR(span);
  auto pass = [&](size_t at, int n) {
    const float* in[2] = {inL.data() + at, inR.data() + at};
    float* out[2] = {outL.data() + at, outR.data() + at};
    engine->eq.processReplacing(in, out, n);
  };
  // Let every glide settle (about 13 time constants), ending on the burst where there is one.
  for (int i = 0; i < 3 * kRate / 512; ++i) pass((i * 512) % span, 512);
  if (silenceAfterBurst) {
    std::fill(inL.begin(), inL.end(), 0.0f);
    std::fill(inR.begin(), inR.end(), 0.0f);
  }
  size_t at = 0;
  for (auto _ : state) {
    if (at + block > span) at = 0;
    pass(at, block);
    at += block;
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(block), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PowerOff(benchmark::State& s) { runEngine(s, Setup::PowerOff, false, 0, false); }
void BM_BandsOff(benchmark::State& s) { runEngine(s, Setup::BandsOff, false, 0, false); }
void BM_AllBands(benchmark::State& s) { runEngine(s, Setup::AllBands, false, 0, false); }
void BM_AllBandsFat(benchmark::State& s) { runEngine(s, Setup::AllBands, true, 0, false); }
void BM_AllBandsMode(benchmark::State& s) { runEngine(s, Setup::AllBands, false, static_cast<int>(s.range(1)), false); }
void BM_SilenceAfterBurst(benchmark::State& s) { runEngine(s, Setup::AllBands, false, 0, true); }

BENCHMARK(BM_PowerOff)->Arg(512);
BENCHMARK(BM_BandsOff)->Arg(512);
BENCHMARK(BM_AllBands)->Arg(512)->Arg(64)->Arg(4096);
BENCHMARK(BM_AllBandsFat)->Arg(512);
BENCHMARK(BM_AllBandsMode)->ArgsProduct({{512}, {1, 2, 3, 4, 5, 6, 7}});
BENCHMARK(BM_SilenceAfterBurst)->Arg(512);

// The floor: nine direct-form sections per channel, both channels in one vector, fixed coefficients.
void BM_Floor(benchmark::State& state) {
  const int block = static_cast<int>(state.range(0));
  Engine e;
  configure(e, Setup::AllBands, false, 0);
  struct Section {
    Pair b0, b1, b2, a1, a2, x1, x2, y1, y2;
  };
  const int order[9] = {kLowShelfSections, kLowMidSections, kMiddleSections, kHighMidSections, kHighShelfSections,
                        kLowCutSections + 2, kLowCutSections, kHighCutSections + 2, kHighCutSections};
  Section sections[9];
  for (int s = 0; s < 9; ++s) {
    const Coefficients& c = e.eq.section(order[s]).target();
    sections[s] = {Pair::both(c.b0), Pair::both(c.b1), Pair::both(c.b2), Pair::both(c.a1), Pair::both(c.a2),
                   Pair::both(0), Pair::both(0), Pair::both(0), Pair::both(0)};
  }
  const size_t span = 8192;
  std::vector<float> inL = noise(span, 0.5, 1), inR = noise(span, 0.5, 2), outL(span), outR(span);
  size_t at = 0;
  for (auto _ : state) {
    if (at + block > span) at = 0;
    for (int i = 0; i < block; ++i) {
      Pair x = Pair::of(inL[at + i], inR[at + i]);
      for (Section& s : sections) {
        const Pair y = s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2 - s.a1 * s.y1 - s.a2 * s.y2;
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        x = y;
      }
      outL[at + i] = static_cast<float>(x.left());
      outR[at + i] = static_cast<float>(x.right());
    }
    at += block;
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(block), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Floor)->Arg(512);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      auto it = r.counters.find("ns_per_frame");
      if (it != r.counters.end()) nsPerFrame[r.benchmark_name()] = it->second.value * 1e9;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> nsPerFrame;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto bands = reporter.nsPerFrame.find("BM_AllBands/512");
  const auto floor = reporter.nsPerFrame.find("BM_Floor/512");
  if (bands != reporter.nsPerFrame.end() && floor != reporter.nsPerFrame.end())
    std::printf("all seven bands on: %.2f ns/frame, floor %.2f ns/frame, ratio %.2f\n", bands->second, floor->second,
                bands->second / floor->second);
  const auto silence = reporter.nsPerFrame.find("BM_SilenceAfterBurst/512");
  if (bands != reporter.nsPerFrame.end() && silence != reporter.nsPerFrame.end())
    std::printf("silence after a burst: %.2f ns/frame, %.2f of noise\n", silence->second,
                silence->second / bands->second);
  benchmark::Shutdown();
  return 0;
}
