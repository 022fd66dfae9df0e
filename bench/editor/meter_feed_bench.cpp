/*
 * Times the metering of one idle call, without a window. feedMeters gets two rising peak ramps
 * through MeterFields, and the levels it returns go straight to two ClipLights. The read index,
 * held peaks and hold counts live outside the loop, so their state carries over between
 * iterations.
 */
#include <benchmark/benchmark.h>

#include <array>

#include "clip_light.h"
#include "meter_feed.h"

namespace {

using namespace lindrel::editor;

// One idle call's metering: a 40 ms timer at 44.1 kHz and 256-frame blocks sees about seven blocks.
void BM_MeterFeed(benchmark::State& state) {
  std::array<double, kMeterRingSize> peakL{}, peakR{}, clipL{}, clipR{};
  for (int i = 0; i < kMeterRingSize; ++i) {
    peakL[static_cast<std::size_t>(i)] = 0.001 * i;
    peakR[static_cast<std::size_t>(i)] = 0.002 * i;
  }
  int readIndex = 0, holdCountL = 0, holdCountR = 0, publishIndex = 0;
  double heldL = 0.0, heldR = 0.0;
  const MeterFields fields{peakL.data(), peakR.data(), clipL.data(), clipR.data(), &readIndex, 344,
                           &heldL, &heldR, &holdCountL, &holdCountR};
  ClipLight left, right;
  for (auto _ : state) {
    // The mask wraps the index only for a power-of-two ring size: with 1024, 1020 + 7 would become
    // 3.
    publishIndex = (publishIndex + 7) & (kMeterRingSize - 1);
    const MeterLevels levels = feedMeters(fields, publishIndex);
    left.setLevels(static_cast<float>(levels.clipL), static_cast<float>(levels.heldPeakL));
    right.setLevels(static_cast<float>(levels.clipR), static_cast<float>(levels.heldPeakR));
    benchmark::DoNotOptimize(left);
    benchmark::DoNotOptimize(right);
  }
}
BENCHMARK(BM_MeterFeed);

}  // namespace
