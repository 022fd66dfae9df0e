#include "response_measurement.h"

#include <algorithm>
#include <cmath>

#include "command_support.h"
#include "magnitude_response.h"
#include "memory_stream.h"

namespace lindrel::tool {

MeasuredResponse measureResponse(PluginInstance& instance) {
  const double rate = instance.sampleRate();
  instance.resume();
  // With its latency compensated, a plug-in's response may begin up to that latency before the
  // impulse (an oversampler's interpolation rings ahead of it): the impulse comes that much
  // later, so that the whole response is measured. The shift changes no magnitude.
  const auto lead = static_cast<size_t>(std::max(instance.latency(), 0)) + 256;
  StereoSignal impulse;
  impulse.left.assign(lead + static_cast<size_t>(2.0 * rate), 0.0f);
  impulse.left[lead] = static_cast<float>(kImpulseAmplitude);
  impulse.right = impulse.left;
  MemorySource source(impulse);
  MemorySink sink;
  renderThroughPlugin(instance, source, sink);

  MeasuredResponse response;
  response.frequencies = logSpacedFrequencies(kPlotLowHz, std::min(kPlotHighHz, 0.499 * rate), 1200);
  const auto left = magnitudeResponseDb(sink.signal.left, kImpulseAmplitude, rate, response.frequencies);
  const auto right = magnitudeResponseDb(sink.signal.right, kImpulseAmplitude, rate, response.frequencies);
  bool agree = true;
  for (size_t i = 0; i < left.size(); ++i) agree = agree && std::fabs(left[i] - right[i]) < 0.01;
  if (agree) {
    response.curves.push_back({"response", left, 0.1, 0.35, 0.75});
  } else {
    response.curves.push_back({"left", left, 0.1, 0.35, 0.75});
    response.curves.push_back({"right", right, 0.85, 0.3, 0.15});
  }
  return response;
}

}  // namespace lindrel::tool
