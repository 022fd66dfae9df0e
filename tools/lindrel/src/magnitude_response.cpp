/*
 * Turns an impulse response into decibels at chosen frequencies. A zero-padded copy goes through a
 * real FFT, the magnitudes are divided by the impulse height, and each requested frequency is read
 * off between two bins.
 */
#include "magnitude_response.h"

#include <algorithm>
#include <cmath>
#include <fftw3.h>
#include <stdexcept>

namespace lindrel::tool {

std::vector<double> logSpacedFrequencies(double low, double high, int count) {
  std::vector<double> frequencies(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    // From 20 to 20000 with a count of 4 this gives 20, 200, 2000 and 20000. A count of 1 gives
    // only the low end and avoids dividing by zero.
    const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
    frequencies[static_cast<size_t>(i)] = low * std::pow(high / low, t);
  }
  return frequencies;
}

std::vector<double> magnitudeResponseDb(const std::vector<float>& impulseResponse, double impulseAmplitude,
                                        double sampleRate, const std::vector<double>& frequencies) {
  if (impulseAmplitude == 0.0 || sampleRate <= 0.0) throw std::invalid_argument("impulse amplitude and rate");
  // Doubles until it covers both the response and one second: 48000 Hz gives at least 65536, or
  // bins about 0.73 Hz apart.
  size_t size = 2;
  while (size < impulseResponse.size() || static_cast<double>(size) < sampleRate) size *= 2;

  double* samples = fftw_alloc_real(size);
  fftw_complex* spectrum = fftw_alloc_complex(size / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(size), samples, spectrum, FFTW_ESTIMATE);
  // Filled after planning, because FFTW planning may overwrite the arrays with flags other than
  // FFTW_ESTIMATE.
  std::fill(samples, samples + size, 0.0);
  std::copy(impulseResponse.begin(), impulseResponse.end(), samples);
  fftw_execute(plan);

  std::vector<double> magnitudes(size / 2 + 1);
  for (size_t k = 0; k < magnitudes.size(); ++k) {
    magnitudes[k] = std::hypot(spectrum[k][0], spectrum[k][1]) / std::fabs(impulseAmplitude);
  }
  fftw_destroy_plan(plan);
  fftw_free(spectrum);
  fftw_free(samples);

  const double binsPerHz = static_cast<double>(size) / sampleRate;
  std::vector<double> decibels;
  decibels.reserve(frequencies.size());
  for (const double frequency : frequencies) {
    // Frequencies above half the sample rate take the value of the last bin.
    const double position = std::clamp(frequency * binsPerHz, 0.0, static_cast<double>(magnitudes.size() - 1));
    const auto below = static_cast<size_t>(position);
    const size_t above = std::min(below + 1, magnitudes.size() - 1);
    const double t = position - static_cast<double>(below);
    const double magnitude = magnitudes[below] * (1.0 - t) + magnitudes[above] * t;
    // The floor of 1e-12 turns silence into -240 dB instead of minus infinity.
    decibels.push_back(20.0 * std::log10(std::max(magnitude, 1e-12)));
  }
  return decibels;
}

}  // namespace lindrel::tool
