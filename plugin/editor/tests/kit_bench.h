// A headless frame for driving the controls as a person would, with an editor and a listener
// that record what the controls report, and synthetic bitmaps whose frames are told apart by colour.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/kit.h"

namespace lindrel::editor::testing {

// Frame k of a synthetic strip is filled with this colour (0x00RRGGBB).
constexpr std::uint32_t stripColor(int k) { return (static_cast<std::uint32_t>(10 + 4 * k) << 16) | 0x60A0u; }
// The frame a strip colour stands for, -1 for any other colour.
int stripFrameOf(std::uint32_t pixel);

// A strip of `frames` frames of width x frameHeight pixels stacked vertically.
CBitmap* makeStrip(int width, int frameHeight, int frames);
CBitmap* makeSolid(int width, int height, std::uint32_t rgb);

inline constexpr std::uint32_t kBackgroundRgb = 0x303840;

class ControlBench : public CControlListener, public CFrameEditor {
 public:
  struct Report {
    long tag;
    float value;
  };

  // A 640 x 437 frame over a plain background, knob mode linear as the editor sets it.
  ControlBench();
  ~ControlBench() override;

  template <class T>
  T* add(T* view) {
    frame->addView(view);
    return view;
  }
  kit::HeadlessBackend& person() { return *backend; }
  const kit::HeadlessBackend& person() const { return *backend; }
  CFrame& window() { return *frame; }
  std::uint32_t pixel(int x, int y) const { return backend->screen().at(x, y); }
  // Redraws what is dirty and shows it, as the editor's idle does.
  void idle() { frame->idle(); }

  void valueChanged(CDrawContext* context, CControl* control) override;
  void beginEdit(long tag) override { log += "b" + std::to_string(tag) + " "; }
  void endEdit(long tag) override { log += "e" + std::to_string(tag) + " "; }
  void doIdleStuff() override {
    if (probe.h >= 0) probed.push_back(pixel(probe.h, probe.v));
  }

  std::vector<Report> reports;
  std::string log;  // "b5 v5 v5 e5 "
  std::function<void(CControl*)> onReport;
  // Sampled at every gesture step, before the frame redraws: what the person saw at the last step.
  CPoint probe{-1, -1};
  std::vector<std::uint32_t> probed;

 private:
  kit::HeadlessBackend* backend;
  std::unique_ptr<CFrame> frame;
};

// The pixels a readout (text one pixel inside rect) gives over the plain background, for comparing readouts.
kit::PixelBuffer renderedText(const char* text, const CRect& rect, CColor color);
// True if the screen shows exactly `expected` inside rect.
bool screenMatches(const kit::HeadlessBackend& person, const kit::PixelBuffer& expected, const CRect& rect);

}  // namespace lindrel::editor::testing
