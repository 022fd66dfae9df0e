/*
 * Formats a progress line and redraws it in place after a carriage return, but only when the whole
 * percentage changes.
 */
#include "progress_bar.h"

#include <algorithm>
#include <unistd.h>

namespace lindrel::tool {

std::string formatProgressLine(const std::string& label, int64_t done, int64_t total, int barWidth) {
  // A total of zero or less counts as complete. The clamp keeps both repeat counts below from
  // going negative.
  const double fraction = total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0) : 1.0;
  // Fractions are cut, not rounded: 1 of 3 at width 40 gives 13 '#', 27 '.' and 33%.
  const int filled = static_cast<int>(fraction * barWidth);
  const int percent = static_cast<int>(fraction * 100.0);
  std::string line = label + " [";
  line.append(static_cast<size_t>(filled), '#');
  line.append(static_cast<size_t>(barWidth - filled), '.');
  char tail[16];
  std::snprintf(tail, sizeof tail, "] %3d%%", percent);
  return line + tail;
}

ProgressBar::ProgressBar(std::FILE* stream, std::string label, int64_t total, bool enabled)
    : stream_(stream), label_(std::move(label)), total_(total), enabled_(enabled) {}

// Left early (an error): end the line without claiming completion.
ProgressBar::~ProgressBar() {
  // A lastPercent_ of -1 means nothing was drawn, so there is no line to end.
  if (enabled_ && !finished_ && lastPercent_ >= 0) std::fputc('\n', stream_);
}

void ProgressBar::update(int64_t done) {
  if (!enabled_ || finished_) return;
  const int percent = total_ > 0 ? static_cast<int>(std::min<int64_t>(100, done * 100 / total_)) : 100;
  // Calls within the same percent cost no output; the initial -1 lets 0% be drawn.
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  std::fprintf(stream_, "\r%s", formatProgressLine(label_, done, total_, 40).c_str());
  std::fflush(stream_);
}

void ProgressBar::finish() {
  if (!enabled_ || finished_) return;
  finished_ = true;
  if (lastPercent_ >= 0) {
    // Redrawn with done equal to total, so the line ends at 100% wherever the last update stopped.
    std::fprintf(stream_, "\r%s\n", formatProgressLine(label_, total_, total_, 40).c_str());
    std::fflush(stream_);
  }
}

bool isTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

}  // namespace lindrel::tool
