// Parameter changes from another thread while blocks run: nothing locks, so the audio must stay sound.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

#include "engine_fixture.h"

namespace lindrel {
namespace {

// One thread sets random parameters and restarts the engine while this one processes 3000 blocks.
// The fixed seed repeats the sequence of changes, but not how they fall between blocks.
TEST(Concurrency, ParameterStormWhileProcessing) {
  test::Rig rig;
  rig.set(kFat, 1.0);
  rig.restart();
  std::atomic<bool> stop{false};
  std::thread control([&] {
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> index(0, kParameterCount - 1);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    int changes = 0;
    while (!stop.load()) {
      const int i = index(rng);
      if (i == kFat || i == kResetAll) continue;  // the effect's business
      // Output stays at or below 0.5, which is 0 dB, so it adds no gain of its own.
      rig.set(i, i == kOutput ? 0.5 * value(rng) : value(rng));
      // Suspend and resume also run on the control thread, in the middle of processing.
      if (++changes % 500 == 0) rig.restart();
    }
  });
  const test::Stereo in = test::noise(512, 0.25);
  test::Stereo out(512);
  bool finite = true;
  for (int block = 0; block < 3000 && finite; ++block) {
    const float* ins[2] = {in.left.data(), in.right.data()};
    float* outs[2] = {out.left.data(), out.right.data()};
    rig.eq.processReplacing(ins, outs, 512);
    for (size_t i = 0; i < out.size(); ++i) finite = finite && std::isfinite(out.left[i]) && std::isfinite(out.right[i]);
  }
  // Must come before join, because the control loop ends only when it sees stop.
  stop = true;
  control.join();
  EXPECT_TRUE(finite);
  const int w = rig.eq.meterWriteIndex.load();
  EXPECT_TRUE(w >= 0 && w < kMeterRingSize);
  EXPECT_LE(rig.eq.lookaheadLength(), 280);
}

}  // namespace
}  // namespace lindrel
