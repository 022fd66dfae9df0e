// A small timing host for builds without Google Benchmark (the Windows DLL's engine under Wine): the
// engine with all seven bands on at 44100 Hz, block 512, oversampling off and on, on SSE2 without FMA,
// on two lanes with FMA, on AVX2 and on the widest vectors here, and with every band off; the nine-section stereo cascade alone at
// each vector width this processor has, at rest and gliding; and the oversampler alone at each width.
// Output hashes show whether two builds give the same bits. Fastest of several repetitions, in nanoseconds per stereo frame. Run by hand; the same source
// builds natively for the side-by-side.
//   engine_timing [repetitions]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "cpu_features.h"
#include "engine/equaliser.h"
#include "engine/oversampler.h"
#include "section_chain.h"

namespace {

using namespace lindrel;
using Clock = std::chrono::steady_clock;

constexpr int kBlock = 512;
constexpr int kSpan = 8192;

struct TimingHost final : EngineHost {
  Equaliser* engine = nullptr;
  double sampleRate() override { return 44100.0; }
  int outputLatency() override { return 0; }
  int blockSize() override { return kBlock; }
  bool reportsConnectionChanges() override { return false; }
  bool inputConnected(int) override { return true; }
  void setInitialDelay(int) override {}
  void reapplyParameter(int index) override { engine->setParameter(index, engine->getParameter(index)); }
};

std::vector<float> noise(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(-0.5f, 0.5f);
  std::vector<float> v(kSpan);
  for (float& x : v) x = d(rng);
  return v;
}

// The fastest of `repetitions` runs of `blocks` calls of body(), per frame of kBlock.
template <class Body>
double fastestNsPerFrame(int repetitions, int blocks, Body body) {
  double best = 1e300;
  for (int r = 0; r < repetitions; ++r) {
    const auto start = Clock::now();
    for (int b = 0; b < blocks; ++b) body(b);
    const std::chrono::duration<double, std::nano> took = Clock::now() - start;
    best = std::min(best, took.count() / (static_cast<double>(blocks) * kBlock));
  }
  return best;
}

// The engine of the figures, all seven bands on, settled on noise; `check` receives a hash of the
// output of a fixed run (the same bits in every build and at every fused width; SSE2 without FMA its own).
double timeEngine(bool fat, Equaliser::Vectors vectors, int repetitions, std::uint64_t* check = nullptr,
                  bool bands = true) {
  TimingHost host;
  auto eq = std::make_unique<Equaliser>(host);
  host.engine = eq.get();
  eq->setVectors(vectors);
  auto set = [&](int index, double v) { eq->setParameter(index, static_cast<float>(v)); };
  set(kFat, fat ? 1.0 : 0.0);
  for (int b = 0; b < kBandCount; ++b) set(bandSwitchIndex(b), bands ? 1.0 : 0.0);
  set(kLowCutType, 1.0);
  set(kHighCutType, 1.0);
  set(kLowCutFreq, 0.3);
  set(kHighCutFreq, 0.85);
  set(kLowShelfGain, 0.7);
  set(kLowMidGain, 0.35);
  set(kMiddleGain, 0.6);
  set(kHighMidGain, 0.4);
  set(kHighShelfGain, 0.65);
  eq->suspend();
  eq->resume();
  std::vector<float> inL = noise(1), inR = noise(2), outL(kSpan), outR(kSpan);
  auto pass = [&](int b) {
    const size_t at = static_cast<size_t>(b % (kSpan / kBlock)) * kBlock;
    const float* in[2] = {inL.data() + at, inR.data() + at};
    float* out[2] = {outL.data() + at, outR.data() + at};
    eq->processReplacing(in, out, kBlock);
  };
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the output's bits
  for (int b = 0; b < 3 * 44100 / kBlock; ++b) {  // every glide at rest
    pass(b);
    const size_t at = static_cast<size_t>(b % (kSpan / kBlock)) * kBlock;
    for (size_t i = at; i < at + kBlock; ++i)
      for (float y : {outL[i], outR[i]}) {
        std::uint32_t bits;
        std::memcpy(&bits, &y, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
      }
  }
  if (check) *check = hash;
  return fastestNsPerFrame(repetitions, 400, pass);
}

// The baseline kernels (wide null, fused false), or the AVX2 and FMA build with or without wide steps.
// Gliding: every block starts each section's glide again from the same coefficients, so no glide
// comes to rest.
double timeChain(FullSteps wide, bool fused, int repetitions, bool gliding = false) {
  std::vector<FilterSection> designs;
  LaneSection<Pair> sections[9];
  for (int k = 0; k < 9; ++k) {
    const FilterType type = k % 2 ? FilterType::Peak : FilterType::LowShelf;
    FilterSection f(44100.0, type, 60.0 * (k + 1) * (k + 1), 0.7 + 0.2 * k, 3.0);
    const Coefficients& t = f.target();
    const AudioSection a{{t.b0, t.b1, t.b2, t.a1, t.a2}, f.step(), f.state()};
    loadLane(sections[k], a, a);
  }
  auto settle = [&] {
    for (LaneSection<Pair>& l : sections) {
      if (fused) prepareRestFused(l);
      else prepareRest(l);
    }
  };
  auto glideAgain = [&] {
    for (LaneSection<Pair>& l : sections)
      for (int c = 0; c < 5; ++c) l.smoothed[c] = l.target[c] * Pair::both(1.01);
    settle();
  };
  std::vector<float> in = noise(3);
  std::vector<double> pairs(2 * kBlock);
  Pair last[9];
  settle();
  for (int b = 0; b < 100; ++b) {  // at rest: the glide runs its course in each build's own arithmetic
    std::fill(pairs.begin(), pairs.end(), 0.0);
    if (fused) runChainFused(sections, 9, pairs.data(), kBlock, 0, last, nullptr);
    else runChain(sections, 9, pairs.data(), kBlock, 0, last);
    settle();
  }
  return fastestNsPerFrame(repetitions, 2000, [&](int b) {
    const size_t at = static_cast<size_t>(b % (kSpan / kBlock)) * kBlock;
    for (int i = 0; i < 2 * kBlock; ++i) pairs[static_cast<size_t>(i)] = in[(at + static_cast<size_t>(i)) % kSpan];
    if (gliding) glideAgain();
    if (fused) runChainFused(sections, 9, pairs.data(), kBlock, 0, last, wide);
    else runChain(sections, 9, pairs.data(), kBlock, 0, last, wide);
  });
}

// The oversampler alone in 128-frame chunks, at one width.
double timeOversampler(Oversampler::Width width, int repetitions) {
  Oversampler o;
  o.useWidth(width);
  std::vector<float> in = noise(4);
  std::vector<double> frames(2 * Oversampler::kMaxFrames), sub(4 * Oversampler::kMaxFrames);
  for (size_t i = 0; i < frames.size(); ++i) frames[i] = in[i];
  const int chunks = 2000;
  return fastestNsPerFrame(repetitions, chunks, [&](int) {
    o.run(frames.data(), Oversampler::kMaxFrames, sub.data());
  }) * kBlock / Oversampler::kMaxFrames;
}

// The taps' bits: they come from the C library's sin and cos.
std::uint64_t kernelHash() {
  Oversampler o;
  std::uint64_t hash = 14695981039346656037ull;
  for (int i = 0; i < kOversamplingTaps; ++i) {
    std::uint64_t bits;
    std::memcpy(&bits, o.kernel() + i, sizeof bits);
    hash = (hash ^ bits) * 1099511628211ull;
  }
  return hash;
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::printf("%d-bit build, AVX2 %s, AVX-512F %s; ns per stereo frame, block %d, fastest of %d\n",
              static_cast<int>(8 * sizeof(void*)), cpuHasAvx2() ? "yes" : "no", cpuHasAvx512() ? "yes" : "no", kBlock,
              repetitions);
  std::printf("oversampling kernel hash %016llx\n", static_cast<unsigned long long>(kernelHash()));
  using Vectors = Equaliser::Vectors;
  for (bool fat : {false, true}) {
    std::uint64_t check = 0;
    const double ns = timeEngine(fat, Vectors::Sse2, repetitions, &check);
    std::printf("engine, all seven bands, FAT %s, SSE2, no FMA:   %.2f (output hash %016llx)\n", fat ? "on " : "off", ns,
                static_cast<unsigned long long>(check));
    if (cpuHasFma()) {
      const double two = timeEngine(fat, Vectors::Generic, repetitions, &check);
      std::printf("engine, all seven bands, FAT %s, two-lane FMA:   %.2f (output hash %016llx)\n", fat ? "on " : "off",
                  two, static_cast<unsigned long long>(check));
    }
    if (cpuHasAvx2() && cpuHasFma()) {
      // AVX2 is what processors without AVX-512 at full clock run.
      for (Vectors v : {Vectors::Avx2, Vectors::Widest}) {
        const double wide = timeEngine(fat, v, repetitions, &check);
        std::printf("engine, all seven bands, FAT %s, %s %.2f (output hash %016llx)\n", fat ? "on " : "off",
                    v == Vectors::Avx2 ? "AVX2 and FMA:  " : "widest vectors:", wide, static_cast<unsigned long long>(check));
      }
    }
  }
  if (cpuHasAvx2() && cpuHasFma())
    std::printf("engine, every band off, FAT off, widest vectors: %.2f\n",
                timeEngine(false, Vectors::Widest, repetitions, nullptr, false));
  std::printf("oversampler alone, SSE2, no FMA:       %.2f\n", timeOversampler(Oversampler::Width::TwoLanes, repetitions));
  if (cpuHasFma())
    std::printf("oversampler alone, two lanes with FMA: %.2f\n",
                timeOversampler(Oversampler::Width::TwoFusedLanes, repetitions));
  if (cpuHasAvx() && cpuHasFma())
    std::printf("oversampler alone, AVX and FMA:       %.2f\n", timeOversampler(Oversampler::Width::FourLanes, repetitions));
  if (cpuHasAvx512())
    std::printf("oversampler alone, AVX-512F and FMA:  %.2f\n", timeOversampler(Oversampler::Width::EightLanes, repetitions));
  std::printf("nine-section cascade at rest, SSE2, no FMA:        %.2f\n", timeChain(nullptr, false, repetitions));
  if (cpuHasAvx2() && cpuHasFma()) {
    std::printf("nine-section cascade at rest, two lanes with FMA:  %.2f\n", timeChain(nullptr, true, repetitions));
    std::printf("nine-section cascade at rest, AVX2 with FMA:       %.2f\n", timeChain(fullStepsAvx2, true, repetitions));
  }
  if (cpuHasAvx512() && cpuHasFma())
    std::printf("nine-section cascade at rest, AVX-512F:            %.2f\n", timeChain(fullStepsAvx512, true, repetitions));
  std::printf("nine-section cascade gliding, SSE2, no FMA:        %.2f\n", timeChain(nullptr, false, repetitions, true));
  if (cpuHasAvx2() && cpuHasFma()) {
    std::printf("nine-section cascade gliding, two lanes with FMA:  %.2f\n", timeChain(nullptr, true, repetitions, true));
    std::printf("nine-section cascade gliding, AVX2 with FMA:       %.2f\n",
                timeChain(fullStepsAvx2, true, repetitions, true));
  }
  if (cpuHasAvx512() && cpuHasFma())
    std::printf("nine-section cascade gliding, AVX-512F:            %.2f\n",
                timeChain(fullStepsAvx512, true, repetitions, true));
  return 0;
}
