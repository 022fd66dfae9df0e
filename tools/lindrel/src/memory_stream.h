/*
 * Lets a render read from and write to plain vectors instead of files. The source walks through a
 * signal it does not own, and the sink gathers the output in a signal the caller can take
 * afterwards.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "frame_stream.h"

namespace lindrel::tool {

struct StereoSignal {
  std::vector<float> left;
  std::vector<float> right;
  // Only the left channel is counted, so both must have the same length.
  int64_t frames() const { return static_cast<int64_t>(left.size()); }
};

class MemorySource : public FrameSource {
 public:
  // Keeps a reference, so the signal must outlive the source.
  explicit MemorySource(const StereoSignal& signal) : signal_(signal) {}
  int64_t read(float* left, float* right, int64_t frames) override {
    // A signal of 1000 frames read in blocks of 512 returns 512, 488 and then 0.
    const int64_t n = std::min(frames, signal_.frames() - position_);
    std::copy_n(signal_.left.begin() + static_cast<std::ptrdiff_t>(position_), n, left);
    std::copy_n(signal_.right.begin() + static_cast<std::ptrdiff_t>(position_), n, right);
    position_ += n;
    return n;
  }

 private:
  const StereoSignal& signal_;
  int64_t position_ = 0;
};

class MemorySink : public FrameSink {
 public:
  void write(const float* left, const float* right, int64_t frames) override {
    signal.left.insert(signal.left.end(), left, left + frames);
    signal.right.insert(signal.right.end(), right, right + frames);
  }
  StereoSignal signal;
};

}  // namespace lindrel::tool
