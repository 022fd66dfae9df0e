#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace lindrel::tool {

// "label [#########.........]  45%": the text of one progress line, without the carriage return.
std::string formatProgressLine(const std::string& label, int64_t done, int64_t total, int barWidth);

// Redraws one line in place on a terminal; draws nothing when disabled.
class ProgressBar {
 public:
  ProgressBar(std::FILE* stream, std::string label, int64_t total, bool enabled);
  ~ProgressBar();
  void update(int64_t done);
  void finish();

 private:
  std::FILE* stream_;
  std::string label_;
  int64_t total_;
  bool enabled_;
  int lastPercent_ = -1;
  bool finished_ = false;
};

// True when the stream is a terminal: a bar is only worth drawing for a person watching.
bool isTerminal(std::FILE* stream);

}  // namespace lindrel::tool
