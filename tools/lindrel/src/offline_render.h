#pragma once

#include <cstdint>
#include <functional>

#include "frame_stream.h"

namespace lindrel::tool {

struct RenderPlan {
  int blockSize = 512;
  int latency = 0;  // the processor's reported delay in frames
};

// Runs a whole stream through the processor in blocks of plan.blockSize, from its first frame on.
// The reported latency is compensated: the sink receives exactly as many frames as the source gave,
// with output frame n lined up with input frame n, because the first `latency` output frames are
// dropped and silence is fed after the end to flush the delayed tail.
// `progress` (may be empty) hears the number of source frames consumed so far.
int64_t renderAligned(BlockProcessor& processor, FrameSource& source, FrameSink& sink, const RenderPlan& plan,
                      const std::function<void(int64_t)>& progress = {});

}  // namespace lindrel::tool
