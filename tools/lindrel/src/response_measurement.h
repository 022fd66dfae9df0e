#pragma once

#include <string>
#include <vector>

#include "plugin_instance.h"
#include "response_plot.h"

namespace lindrel::tool {

struct MeasuredResponse {
  std::vector<double> frequencies;
  std::vector<ResponseCurve> curves;  // "left" and "right", or one "response" when they agree
};

// Height of the measuring impulse: low enough that saturating output modes stay close to linear.
constexpr double kImpulseAmplitude = 0.1;

// Feeds the set-up, suspended instance an impulse on both channels (a little after its start) and
// turns two seconds of its output around it into magnitude curves from 10 Hz to 22 kHz (or just
// below Nyquist at low rates).
MeasuredResponse measureResponse(PluginInstance& instance);

}  // namespace lindrel::tool
