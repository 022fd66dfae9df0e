// Nanoseconds per stereo frame of the engine in its main configurations, and the floor: a bare
// stereo cascade of the same nine sections with fixed coefficients, without glide.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/equaliser.h"
#include "engine/oversampler.h"
#include "section_chain.h"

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

enum class Moving { Nothing, OneBand, AllBands };

void runEngine(benchmark::State& state, Setup setup, bool fat, int mode, bool silenceAfterBurst,
               Moving moving = Moving::Nothing, bool wide = true) {
  const int block = static_cast<int>(state.range(0));
  auto engine = std::make_unique<Engine>();
  engine->eq.setVectors(wide ? Equaliser::Vectors::Widest : Equaliser::Vectors::Sse2);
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
  bool flip = false;
  int blocks = 0;
  for (auto _ : state) {
    // Automation from another thread, its design work not counted. A change every 8192 frames (about
    // eight of the glide's time constants at 44.1 kHz) keeps every glide running; changing at every
    // block would add the timer's own pause and resume to each block, about 1 ns a frame at 512.
    if (moving != Moving::Nothing && blocks++ % std::max(1, 8192 / block) == 0) {
      state.PauseTiming();
      flip = !flip;
      if (moving == Moving::OneBand) engine->set(kMiddleFreq, flip ? 0.45 : 0.55);
      else engine->set(kRange, flip ? 0.80 : 0.83);
      state.ResumeTiming();
    }
    if (at + block > span) at = 0;
    pass(at, block);
    at += block;
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(block), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Each figure is the fastest of several repetitions: on a shared host the slower ones measure the
// neighbours.
benchmark::internal::Benchmark* fastest(benchmark::internal::Benchmark* b) {
  return b->Repetitions(5)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
  });
}

void BM_PowerOff(benchmark::State& s) { runEngine(s, Setup::PowerOff, false, 0, false); }
void BM_BandsOff(benchmark::State& s) { runEngine(s, Setup::BandsOff, false, 0, false); }
void BM_AllBands(benchmark::State& s) { runEngine(s, Setup::AllBands, false, 0, false); }
void BM_AllBandsFat(benchmark::State& s) { runEngine(s, Setup::AllBands, true, 0, false); }
// The same on the SSE2 kernels alone, for comparison where wider vectors are available. With FAT on
// that includes the oversampler's reference, which emulates the fused multiply-add: the path of
// processors without FMA.
void BM_AllBandsSse2(benchmark::State& s) { runEngine(s, Setup::AllBands, false, 0, false, Moving::Nothing, false); }
void BM_AllBandsFatSse2(benchmark::State& s) { runEngine(s, Setup::AllBands, true, 0, false, Moving::Nothing, false); }
void BM_AllBandsMode(benchmark::State& s) { runEngine(s, Setup::AllBands, false, static_cast<int>(s.range(1)), false); }
void BM_SilenceAfterBurst(benchmark::State& s) { runEngine(s, Setup::AllBands, false, 0, true); }
// Glides that never come to rest: one band automated, or every gain band (through Range).
void BM_OneBandGliding(benchmark::State& s) { runEngine(s, Setup::AllBands, false, 0, false, Moving::OneBand); }
void BM_AllBandsGliding(benchmark::State& s) { runEngine(s, Setup::AllBands, false, 0, false, Moving::AllBands); }

BENCHMARK(BM_PowerOff)->Apply([](benchmark::internal::Benchmark* b) { fastest(b); })->Arg(512);
// Everything but the chain, at the block sizes of the fixed-cost figures too.
BENCHMARK(BM_BandsOff)->Apply([](benchmark::internal::Benchmark* b) { fastest(b); })->Arg(512)->Arg(16)->Arg(64)->Arg(4096);
BENCHMARK(BM_AllBands)->Apply([](benchmark::internal::Benchmark* b) { fastest(b); })->Arg(512)->Arg(16)->Arg(64)->Arg(4096);
BENCHMARK(BM_AllBandsSse2)->Apply([](benchmark::internal::Benchmark* b) { fastest(b); })->Arg(16)->Arg(64)->Arg(4096);
BENCHMARK(BM_AllBandsFat)->Apply([](benchmark::internal::Benchmark* b) { fastest(b); })->Arg(512);
BENCHMARK(BM_AllBandsSse2)->Apply([](benchmark::internal::Benchmark* b) { fastest(b); })->Arg(512);
BENCHMARK(BM_AllBandsFatSse2)->Apply([](benchmark::internal::Benchmark* b) { fastest(b); })->Arg(512);
BENCHMARK(BM_AllBandsMode)->Apply([](benchmark::internal::Benchmark* b) { fastest(b); })->ArgsProduct({{512}, {1, 2, 3, 4, 5, 6, 7}});
BENCHMARK(BM_OneBandGliding)->Apply([](benchmark::internal::Benchmark* b) { fastest(b); })->Arg(512);
BENCHMARK(BM_AllBandsGliding)->Apply([](benchmark::internal::Benchmark* b) { fastest(b); })->Arg(512)->Arg(16)->Arg(64);
BENCHMARK(BM_SilenceAfterBurst)->Apply([](benchmark::internal::Benchmark* b) { fastest(b); })->Arg(512);

// The floor: the same nine sections per channel, both channels in one vector, in the engine's own
// schedule, with fixed coefficients and nothing else (no glide, no offsets).
struct BareStep {
  template <int P, class V>
  [[gnu::always_inline]] static V apply(LaneSection<V>& l, V x) {
    const V* c = l.target;
    const V y = c[0] * x + c[1] * l.xs[P ^ 1] + c[2] * l.xs[P] - c[3] * l.ys[P ^ 1] - c[4] * l.ys[P];
    l.ys[P] = y;
    l.xs[P] = x;
    return y;
  }
};

void BM_Floor(benchmark::State& state) {
  const int block = static_cast<int>(state.range(0));
  Engine e;
  configure(e, Setup::AllBands, false, 0);
  const int order[9] = {kLowShelfSections, kLowMidSections, kMiddleSections, kHighMidSections, kHighShelfSections,
                        kLowCutSections + 2, kLowCutSections, kHighCutSections + 2, kHighCutSections};
  LaneSection<Pair> sections[9] = {};
  for (int s = 0; s < 9; ++s) {
    const Coefficients& c = e.eq.section(order[s]).target();
    const double t[5] = {c.b0, c.b1, c.b2, c.a1, c.a2};
    for (int k = 0; k < 5; ++k) sections[s].target[k] = Pair::both(t[k]);
  }
  Pair last[9];
  const size_t span = 8192;
  std::vector<float> inL = noise(span, 0.5, 1), inR = noise(span, 0.5, 2), outL(span), outR(span);
  std::vector<double> pairs(2 * static_cast<size_t>(block));
  size_t at = 0;
  for (auto _ : state) {
    if (at + block > span) at = 0;
    for (int i = 0; i < block; ++i) {
      pairs[2 * i] = inL[at + i];
      pairs[2 * i + 1] = inR[at + i];
    }
    runChainWith<Pair, BareStep>(sections, 9, pairs.data(), block, 0, last);
    for (int i = 0; i < block; ++i) {
      outL[at + i] = static_cast<float>(pairs[2 * i]);
      outR[at + i] = static_cast<float>(pairs[2 * i + 1]);
    }
    at += block;
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(block), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Floor)->Apply([](benchmark::internal::Benchmark* b) { fastest(b); })->Arg(512);

// The oversampler alone, per input frame, in 128-frame chunks, by the widest vectors allowed: the
// reference (FMA emulated on SSE2), AVX or AVX-512F with FMA, as far as the processor has them.
void BM_Oversampler(benchmark::State& state) {
  Oversampler o;
  o.useWidth(static_cast<Oversampler::Width>(state.range(0)));
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> d(-0.5, 0.5);
  std::vector<double> in(2 * Oversampler::kMaxFrames), sub(4 * Oversampler::kMaxFrames);
  for (double& x : in) x = d(rng);
  for (auto _ : state) {
    o.run(in.data(), Oversampler::kMaxFrames, sub.data());
    benchmark::DoNotOptimize(sub.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_frame"] = benchmark::Counter(Oversampler::kMaxFrames,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Oversampler)->Apply([](benchmark::internal::Benchmark* b) { fastest(b); })->Arg(0)->Arg(1)->Arg(2);

// How fast this machine is right now: eight independent vector adds take 4 cycles on an idle core
// (2 ns at 2 GHz). On a loaded host (shared cores, stolen time) the figures above grow with this one.
void BM_MachineSpeed(benchmark::State& state) {
  Pair a[8];
  for (Pair& x : a) x = Pair::both(1.0);
  const Pair d = Pair::both(1e-12);
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      a[0] += d; a[1] += d; a[2] += d; a[3] += d; a[4] += d; a[5] += d; a[6] += d; a[7] += d;
#if defined(__SSE2__)
      __asm__ volatile("" : "+x"(a[0].v), "+x"(a[1].v), "+x"(a[2].v), "+x"(a[3].v), "+x"(a[4].v), "+x"(a[5].v),
                       "+x"(a[6].v), "+x"(a[7].v));
#endif
    }
  }
  for (Pair& x : a) benchmark::DoNotOptimize(x);
  state.counters["ns_per_8_adds"] =
      benchmark::Counter(100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MachineSpeed)->Apply([](benchmark::internal::Benchmark* b) { fastest(b); });

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      auto it = r.counters.find("ns_per_frame");
      if (it == r.counters.end()) it = r.counters.find("ns_per_8_adds");
      if (it != r.counters.end() && r.aggregate_name == "min") {
        std::string name = r.run_name.str();
        name = name.substr(0, name.find("/repeats"));
        nsPerFrame[name] = it->second.value * 1e9;
      }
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
  // The floor runs the two-lane SSE2 cascade, so the like-for-like ratio is the SSE2 engine's.
  const auto bandsSse2 = reporter.nsPerFrame.find("BM_AllBandsSse2/512");
  if (bandsSse2 != reporter.nsPerFrame.end() && floor != reporter.nsPerFrame.end())
    std::printf("all seven bands on (SSE2): %.2f ns/frame, floor (SSE2) %.2f ns/frame, ratio %.2f\n",
                bandsSse2->second, floor->second, bandsSse2->second / floor->second);
  if (bands != reporter.nsPerFrame.end() && floor != reporter.nsPerFrame.end())
    std::printf("all seven bands on (widest vectors here): %.2f ns/frame, %.2f of the SSE2 floor\n", bands->second,
                bands->second / floor->second);
  const auto speed = reporter.nsPerFrame.find("BM_MachineSpeed");
  if (speed != reporter.nsPerFrame.end())
    std::printf("machine speed: 8 independent adds in %.2f ns (2.00 on an idle 2 GHz core)\n", speed->second);
  const auto silence = reporter.nsPerFrame.find("BM_SilenceAfterBurst/512");
  if (bands != reporter.nsPerFrame.end() && silence != reporter.nsPerFrame.end())
    std::printf("silence after a burst: %.2f ns/frame, %.2f of noise\n", silence->second,
                silence->second / bands->second);
  benchmark::Shutdown();
  return 0;
}
