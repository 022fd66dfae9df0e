/*
 * Pushes a stream through a block processor in blocks of one fixed size and cancels the
 * processor's delay on the way to the sink. readFull fills each input block; renderAligned pads it
 * with silence, processes it and passes on only the output that belongs to source frames.
 */
#include "offline_render.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace lindrel::tool {
namespace {

// Reads until the block is full or the source is exhausted.
int64_t readFull(FrameSource& source, float* left, float* right, int64_t frames) {
  int64_t got = 0;
  while (got < frames) {
    const int64_t n = source.read(left + got, right + got, frames - got);
    if (n <= 0) break;
    got += n;
  }
  return got;
}

}  // namespace

int64_t renderAligned(BlockProcessor& processor, FrameSource& source, FrameSink& sink, const RenderPlan& plan,
                      const std::function<void(int64_t)>& progress) {
  if (plan.blockSize < 1) throw std::invalid_argument("block size must be at least 1");
  if (plan.latency < 0) throw std::invalid_argument("latency must not be negative");
  const auto block = static_cast<size_t>(plan.blockSize);
  std::vector<float> inLeft(block), inRight(block), outLeft(block), outRight(block);
  float* inputs[2] = {inLeft.data(), inRight.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};

  int64_t consumed = 0;  // source frames fed so far
  int64_t produced = 0;  // processor output frames, dropped ones included
  int64_t written = 0;
  bool sourceEnded = false;
  // With blocks of 512, a latency of 100 and 1000 source frames, the passes write 412, 512 and 76
  // frames: the first drops 100, the third is fed silence only.
  while (!sourceEnded || written < consumed) {
    int64_t got = 0;
    if (!sourceEnded) {
      got = readFull(source, inLeft.data(), inRight.data(), plan.blockSize);
      // A source that ends exactly on a block boundary is noticed one pass later, when the read
      // gets 0 frames.
      sourceEnded = got < plan.blockSize;
      consumed += got;
    }
    std::fill(inLeft.begin() + static_cast<std::ptrdiff_t>(got), inLeft.end(), 0.0f);
    std::fill(inRight.begin() + static_cast<std::ptrdiff_t>(got), inRight.end(), 0.0f);
    processor.processBlock(inputs, outputs, plan.blockSize);

    // Output frame `produced + i` is input frame `produced + i - latency`.
    const int64_t first = std::max<int64_t>(0, plan.latency - produced);
    const int64_t last = std::min<int64_t>(plan.blockSize, consumed + plan.latency - produced);
    // A latency longer than a block leaves whole blocks with nothing to write.
    if (last > first) {
      sink.write(outLeft.data() + first, outRight.data() + first, last - first);
      written += last - first;
    }
    produced += plan.blockSize;
    if (progress) progress(consumed);
  }
  return written;
}

}  // namespace lindrel::tool
