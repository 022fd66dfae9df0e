/*
 * Turns mouse motion into a knob value, and a value into a strip offset. moveTo measures from the
 * position of the previous call, so moves must arrive in order. It recomputes the value from
 * entry_ plus a scaled total instead of adding to value_.
 */
#include "knob_drag.h"

#include <algorithm>
#include <cmath>

namespace lindrel::editor {

LinearKnobDrag::LinearKnobDrag(float value, float minimum, float maximum, int pressX, int pressY,
                               unsigned buttons, bool shiftDown)
    : minimum_(minimum),
      maximum_(maximum),
      range_(maximum - minimum),
      entry_(value),
      coef_(range_ / (shiftDown ? 4000.0f : 1000.0f)),
      firstX_(pressX),
      previousX_(pressX),
      previousY_(pressY),
      accumulator_(pressX),
      lastButtons_(buttons),
      value_(value) {}

float LinearKnobDrag::moveTo(int x, int y, unsigned buttons, bool shiftDown) {
  const int dv = previousY_ - y;
  const int dh = x - previousX_;
  previousX_ = x;
  previousY_ = y;
  const float m = static_cast<float>(2 * dv + dh);
  // From the press, a move of 10 right or 5 up gives m = 10 and w about 25.1; the total grows by
  // 25, diff is 12 and the value moves 12 steps.
  const float w = std::copysign(std::pow(std::fabs(m), 1.4f), m);
  accumulator_ = static_cast<int>(std::trunc(static_cast<float>(accumulator_) + w));
  const int diff = static_cast<int>(std::trunc((accumulator_ - firstX_) * 0.5));
  if (buttons != lastButtons_) {
    const float coef2 = range_ / (shiftDown ? 5000.0f : 1000.0f);
    // Shifting entry_ by this amount keeps entry_ + coef_ * diff unchanged at the moment the step
    // size switches.
    entry_ += (coef_ - coef2) * static_cast<float>(diff);
    coef_ = coef2;
    lastButtons_ = buttons;
  }
  const float unlimited = entry_ + coef_ * static_cast<float>(diff);
  value_ = std::clamp(unlimited, minimum_, maximum_);
  // Moving on past an end is not stored up: the value comes back as soon as the mouse reverses.
  if (value_ != unlimited) entry_ = value_ - coef_ * static_cast<float>(diff);
  return value_;
}

int stripFrameOffset(float value, int frames, int frameHeight) {
  const int last = (frames - 1) * frameHeight;
  if (!(value >= 0.0f)) return 0;
  // Limiting before the cast keeps a huge value from overflowing int.
  const int offset = static_cast<int>(std::min(value * static_cast<float>(frames - 1) * static_cast<float>(frameHeight),
                                               static_cast<float>(last)));
  // Values above 1 keep the last frame instead of reaching past the strip.
  if (offset >= last) return last;
  // Rounds down to a frame edge: 0.51 with 51 frames of 35 pixels gives 892, then 875.
  return offset - offset % frameHeight;
}

}  // namespace lindrel::editor
