/*
 * Carries values between the host's ports, a local engine and the editor. A port value from the
 * host is normalised, stored and shown, but not written back; an edit is stored first, then
 * written out and shown as the engine holds it. Peak reports bypass the engine and fill rings for
 * the meters. A reset needs two calls: resetAllParameters presses the trigger, and the next idle
 * releases it.
 */
#include "ui_effect.h"

#include <cmath>

#include "aeffguieditor.h"
#include "engine/host_rate.h"

namespace lindrel::lv2 {

UiEffect::UiEffect(double sampleRate, PortWriter writer)
    : write(std::move(writer)), local(validatedRate(sampleRate), 0) {}

float UiEffect::parameter(int index) { return local.engine().getParameter(index); }

double UiEffect::parameterValue(int index) { return local.engine().getParameterValue(index); }

void UiEffect::show(int index, float value) {
  if (!shown) return;
  shown->setParameter(index, value);
  shown->postUpdate();
}

void UiEffect::portEvent(int port, float value) {
  if (port >= 0 && port < kParameterCount) {
    if (port == kResetAll || std::isnan(value)) return;
    const float v = static_cast<float>(normalisedOf(port, value));
    // Stops an echo of the editor's own edit from redrawing it.
    if (v == parameter(port)) return;
    local.setParameter(port, v);
    show(port, v);
    return;
  }
  switch (port) {
    case kPeakLeftPort:
    case kPeakRightPort:
      peakDb[port - kPeakLeftPort] = value;
      pushPeaks();
      break;
    default:
      break;
  }
}

void UiEffect::pushPeaks() {
  // One entry per report, the held peak linear again (the floor as silence); clipping is a peak at full scale.
  const int at = (publishIndex + 1) % kMeterRingSize;
  double* peaks[2] = {peakL, peakR};
  double* clips[2] = {clipL, clipR};
  for (int channel = 0; channel < 2; ++channel) {
    const double db = peakDb[channel];
    // A report of -6 dB becomes about 0.501; +20 dB would be 10, which the next line caps at 4.
    const double linear = std::isfinite(db) && db > kPeakFloorDb ? std::pow(10.0, db / 20.0) : 0.0;
    peaks[channel][at] = std::fmin(linear, 4.0);
    clips[channel][at] = linear >= 1.0 ? 1.0 : 0.0;
  }
  // Moved only after both channels are filled; the channel that did not report repeats its last
  // peak.
  publishIndex = at;
}

void UiEffect::automateParameter(int index, float value) {
  if (index < 0 || index >= kParameterCount || index == kResetAll) return;
  local.setParameter(index, value);
  // Read back so that host and editor get what the engine holds, not what was asked for.
  const float stored = parameter(index);
  write(index, exactPortValue(index, stored));
  show(index, stored);
}

void UiEffect::resetAllParameters() {
  for (const auto& [index, value] : kResetAllValues) automateParameter(index, value);
  // The plug-in then restarts its processing as the VST reset does; the press ends at the next idle.
  write(kResetAll, 1.0f);
  resetPressed = true;
}

void UiEffect::idle() {
  if (!resetPressed) return;
  write(kResetAll, 0.0f);
  resetPressed = false;
}

editor::ResponseCurves UiEffect::responseCurves() {
  const Equaliser& eq = local.engine();
  return {eq.totalCurve,    eq.bandCurves[0], eq.bandCurves[1], eq.bandCurves[2],
          eq.bandCurves[3], eq.bandCurves[4], eq.bandCurves[5], eq.bandCurves[6]};
}

editor::MeterRings UiEffect::meterRings() { return {peakL, peakR, clipL, clipR}; }

}  // namespace lindrel::lv2
