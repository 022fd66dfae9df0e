// A clip meter's state without drawing: the light's three looks, the latch that keeps
// "clipped earlier" until cleared, and the peak readout's text and colour.
#pragma once

#include <string>

#include "editor_palette.h"

namespace lindrel::editor {

enum class ClipLook { ClippingNow = 0, ClippedEarlier = 1, Off = 2 };  // frame numbers

struct ClipLight {
  float ledState = 1e-8f;
  double currentPeak = 0.0;
  double previousPeak = 0.0;

  void setLevels(float level, float peak);
  bool isLatched() const { return ledState < -0.5f; }
  void clearLatch() { ledState = 1e-7f; }
  ClipLook look() const;
  bool peakChanged() const { return currentPeak != previousPeak; }
};

// "-6.02dB", "0.00dB", "-oodB" for silence.
std::string peakReadoutText(double peak);
PaletteColor peakReadoutColor(double peak);

}  // namespace lindrel::editor
