/*
 * Keeps the clip light and its latch in the single number ledState, and turns peaks into text and
 * colour.
 */
#include "clip_light.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lindrel::editor {

void ClipLight::setLevels(float level, float peak) {
  float l = level;
  if (std::fabs(l) < 1e-6f) {
    l = 1e-8f;
  } else {
    l = std::clamp(l, -4.0f, 4.0f);
  }
  // Level 0.8 then 0.1 stores -1, which later low levels leave alone until one of 0.5 or more
  // relights it.
  if (ledState >= 0.5f && l < 0.5f) {
    ledState = -1.0f;
  } else if (ledState > -0.5f || l >= 0.5f) {
    ledState = l;
  }
  previousPeak = currentPeak;
  currentPeak = peak;
}

ClipLook ClipLight::look() const {
  if (ledState >= 0.5f) return ClipLook::ClippingNow;
  if (ledState <= -0.5f) return ClipLook::ClippedEarlier;
  return ClipLook::Off;
}

std::string peakReadoutText(double peak) {
  // The negated test also catches NaN, before log10 is reached.
  if (!(peak > 1e-6)) return "-oodB";
  char text[32];
  std::snprintf(text, sizeof text, "%2.2fdB", 20.0 * std::log10(peak));
  return text;
}

PaletteColor peakReadoutColor(double peak) { return peak >= 1.0 ? kPeakOverColor : kTextColor; }

}  // namespace lindrel::editor
