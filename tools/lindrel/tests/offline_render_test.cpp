/*
 * Checks that an offline render hides a processor's delay and warm-up: what comes out must equal
 * what went in, sample for sample and with the same length. A simulated processor with a known
 * delay and fade-in stands between a source and a sink held in memory. It also records how it was
 * called, so the tests can check the block sizes and when the first sound arrived.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "memory_stream.h"
#include "offline_render.h"

using namespace lindrel::tool;

namespace {

// A plug-in stand-in: delays both channels by `delay` frames and fades its gain in over its
// first `rampFrames` frames, as a gliding filter would.
class DelayingProcessor : public BlockProcessor {
 public:
  // Each queue starts with `delay` zeros. As every frame pushes one sample and pops one, the
  // output is the input from `delay` frames ago; with no delay it is the sample just pushed.
  DelayingProcessor(int delay, int64_t rampFrames)
      : left_(static_cast<size_t>(delay), 0.0f), right_(static_cast<size_t>(delay), 0.0f), rampFrames_(rampFrames) {}

  void processBlock(float* const* inputs, float* const* outputs, int frames) override {
    blockSizes.push_back(frames);
    for (int i = 0; i < frames; ++i) {
      // With no ramp the first test is true at once, so nothing is divided by zero. With a ramp of
      // 2000, frame 1000 gets a gain of 0.5.
      const float gain = seen_ >= rampFrames_ ? 1.0f : static_cast<float>(seen_) / static_cast<float>(rampFrames_);
      // Input that is not silent while the gain is still below one means the render started too
      // early.
      if (seen_ < rampFrames_ && (inputs[0][i] != 0.0f || inputs[1][i] != 0.0f)) soundBeforeSettled = true;
      ++seen_;
      left_.push_back(inputs[0][i] * gain);
      right_.push_back(inputs[1][i] * gain);
      outputs[0][i] = left_.front();
      outputs[1][i] = right_.front();
      left_.pop_front();
      right_.pop_front();
    }
  }

  std::vector<int> blockSizes;
  bool soundBeforeSettled = false;

 private:
  std::deque<float> left_, right_;
  int64_t rampFrames_;
  int64_t seen_ = 0;
};

// No sample is zero and no two are alike, so a shift, loss or repeat shows; the negated right
// channel shows a swap.
StereoSignal ramp(int64_t frames) {
  StereoSignal signal;
  for (int64_t i = 0; i < frames; ++i) {
    signal.left.push_back(static_cast<float>(i + 1));
    signal.right.push_back(-static_cast<float>(i + 1));
  }
  return signal;
}

TEST(OfflineRender, OutputLinesUpWithInputAndKeepsItsLength) {
  for (const int block : {1, 7, 64, 4096}) {
    for (const int latency : {0, 5, 600}) {
      // Covers no input, input shorter than a block, and lengths that do not divide into whole
      // blocks.
      for (const int64_t frames : {0, 1, 1000, 4096}) {
        const StereoSignal input = ramp(frames);
        DelayingProcessor processor(latency, 0);
        MemorySource source(input);
        MemorySink sink;
        // Starting at -1 means that even an empty render must report its progress, as 0.
        int64_t lastProgress = -1;
        const int64_t written = renderAligned(processor, source, sink, {block, latency, 0},
                                              [&](int64_t done) { lastProgress = done; });
        const auto label = "block " + std::to_string(block) + ", latency " + std::to_string(latency) + ", frames " +
                           std::to_string(frames);
        EXPECT_EQ(written, frames) << label;
        EXPECT_EQ(sink.signal.left, input.left) << label;
        EXPECT_EQ(sink.signal.right, input.right) << label;
        EXPECT_EQ(lastProgress, frames) << label;
        // The processor must get full blocks even at the end, where the input may fill only part
        // of one.
        EXPECT_TRUE(std::all_of(processor.blockSizes.begin(), processor.blockSizes.end(),
                                [&](int size) { return size == block; }))
            << label;
      }
    }
  }
}

TEST(OfflineRender, SilenceSettlesTheProcessorBeforeTheFirstFrame) {
  const StereoSignal input = ramp(300);
  DelayingProcessor processor(3, 2000);
  MemorySource source(input);
  MemorySink sink;
  // 2000 frames are 31.25 blocks of 64, so the ramp ends inside a block.
  renderAligned(processor, source, sink, {64, 3, 2000});
  EXPECT_FALSE(processor.soundBeforeSettled);
  EXPECT_EQ(sink.signal.left, input.left);
}

}  // namespace
