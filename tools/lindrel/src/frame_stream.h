#pragma once

#include <cstdint>

namespace lindrel::tool {

// Planar stereo frames flowing into and out of an offline render.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // Fills up to `frames` frames; fewer only at the end of the stream.
  virtual int64_t read(float* left, float* right, int64_t frames) = 0;
};

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void write(const float* left, const float* right, int64_t frames) = 0;
};

// One call of a plug-in's block processing: two input and two output channels.
class BlockProcessor {
 public:
  virtual ~BlockProcessor() = default;
  virtual void processBlock(float* const* inputs, float* const* outputs, int frames) = 0;
};

}  // namespace lindrel::tool
