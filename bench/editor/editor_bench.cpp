#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench_window.h"
#include "clip_indicator.h"

namespace {

using lindrel::editor::bench::BenchWindow;

// Background and every control, drawn and shown.
void BM_FullRedraw(benchmark::State& state) {
  BenchWindow window;
  for (auto _ : state) window.frame().redraw();
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

// The editor's idle with nothing to draw.
void BM_IdleNothingDirty(benchmark::State& state) {
  BenchWindow window;
  window.frame().redraw();
  for (auto _ : state) window.frame().idle();
}
BENCHMARK(BM_IdleNothingDirty)->Unit(benchmark::kMicrosecond);

// One response display draw: offscreen surface, seven bands, five passes of the total curve.
void BM_ResponseDisplayDraw(benchmark::State& state) {
  BenchWindow window;
  window.frame().redraw();
  for (auto _ : state) {
    window.display().refresh();
    window.frame().idle();
  }
}
BENCHMARK(BM_ResponseDisplayDraw)->Unit(benchmark::kMicrosecond);

// The meters' part of every idle call: both lights marked and redrawn with a new readout.
void BM_MeterRedraw(benchmark::State& state) {
  BenchWindow window;
  window.frame().redraw();
  float peak = 0.1f;
  for (auto _ : state) {
    peak = peak > 0.9f ? 0.1f : peak + 0.01f;
    for (CControl* meter : window.meters()) {
      static_cast<CClipIndicator*>(meter)->setLevels(0.0f, peak);
      meter->setDirty(true);
    }
    window.frame().idle();
  }
}
BENCHMARK(BM_MeterRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
