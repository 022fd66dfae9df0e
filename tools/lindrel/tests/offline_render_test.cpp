/*
 * Runs renderAligned over a signal with a known answer to check that the output lines up with the
 * input although the processor answers late. A ramp goes from a MemorySource through a processor
 * that delays it by a set number of frames into a MemorySink, which must then equal the ramp
 * sample for sample. The processor also records the block sizes and the first frame it was given,
 * so the tests check how it was driven as well as what came out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <utility>

#include "memory_stream.h"
#include "offline_render.h"

using namespace lindrel::tool;

namespace {

// A plug-in stand-in: delays both channels by `delay` frames and keeps the first frame it heard.
class DelayingProcessor : public BlockProcessor {
 public:
  explicit DelayingProcessor(int delay)
      : left_(static_cast<size_t>(delay), 0.0f), right_(static_cast<size_t>(delay), 0.0f) {}

  void processBlock(float* const* inputs, float* const* outputs, int frames) override {
    // blockSizes is still empty on the first call only because the size is pushed afterwards;
    // swapping the two lines would leave firstFrame at its zeros.
    if (blockSizes.empty() && frames > 0) firstFrame = {inputs[0][0], inputs[1][0]};
    blockSizes.push_back(frames);
    for (int i = 0; i < frames; ++i) {
      // Pushing before reading keeps a delay of 0 valid: the queue then holds just the new sample.
      // With a delay of 3 the first three outputs are the zeros put in by the constructor.
      left_.push_back(inputs[0][i]);
      right_.push_back(inputs[1][i]);
      outputs[0][i] = left_.front();
      outputs[1][i] = right_.front();
      left_.pop_front();
      right_.pop_front();
    }
  }

  std::vector<int> blockSizes;
  std::pair<float, float> firstFrame{0.0f, 0.0f};

 private:
  std::deque<float> left_, right_;
};

// Left counts 1, 2, 3 and right -1, -2, -3, so no sample equals silence, and a shift or a swap of
// the channels shows up.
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
      for (const int64_t frames : {0, 1, 1000, 4096}) {
        const StereoSignal input = ramp(frames);
        DelayingProcessor processor(latency);
        MemorySource source(input);
        MemorySink sink;
        // Starts at -1 so that a progress callback that never came is noticed even for 0 frames,
        // where 0 is expected.
        int64_t lastProgress = -1;
        const int64_t written = renderAligned(processor, source, sink, {block, latency},
                                              [&](int64_t done) { lastProgress = done; });
        const auto label = "block " + std::to_string(block) + ", latency " + std::to_string(latency) + ", frames " +
                           std::to_string(frames);
        EXPECT_EQ(written, frames) << label;
        EXPECT_EQ(sink.signal.left, input.left) << label;
        EXPECT_EQ(sink.signal.right, input.right) << label;
        EXPECT_EQ(lastProgress, frames) << label;
        // The last block must be full too: 1000 frames at block 64 leave 40 over, and the
        // processor must still be given 64.
        EXPECT_TRUE(std::all_of(processor.blockSizes.begin(), processor.blockSizes.end(),
                                [&](int size) { return size == block; }))
            << label;
      }
    }
  }
}

// The plug-in starts as set, so nothing comes before the file: its first frame is the first heard.
TEST(OfflineRender, TheSourceIsTheFirstThingTheProcessorHears) {
  const StereoSignal input = ramp(300);
  DelayingProcessor processor(3);
  MemorySource source(input);
  MemorySink sink;
  renderAligned(processor, source, sink, {64, 3});
  EXPECT_EQ(processor.firstFrame, std::make_pair(input.left[0], input.right[0]));
  EXPECT_EQ(sink.signal.left, input.left);
}

}  // namespace
