// Fixtures for the kit tests: a frame on the headless backend with an editor and a listener
// that log what they are told, and small pictures made in code.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kit/kit.h"

namespace kit_test {

// One line per event: "begin 5", "changed 5 0.5", "end 5", "idle".
class EventLog {
public:
  void add(const std::string& line) { lines.push_back(line); }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }
  const std::vector<std::string>& all() const { return lines; }

private:
  std::vector<std::string> lines;
};

inline std::string formatValue(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

class LoggingEditor : public CFrameEditor {
public:
  explicit LoggingEditor(EventLog& l) : log(l) {}
  void beginEdit(long tag) override { log.add("begin " + std::to_string(tag)); }
  void endEdit(long tag) override { log.add("end " + std::to_string(tag)); }
  void doIdleStuff() override { ++idles; }
  int idles = 0;

private:
  EventLog& log;
};

class LoggingListener : public CControlListener {
public:
  explicit LoggingListener(EventLog& l) : log(l) {}
  void valueChanged(CDrawContext* context, CControl* control) override {
    log.add("changed " + std::to_string(control->getTag()) + " " + formatValue(control->getValue()));
    values.push_back(control->getValue());
    lastContext = context;
    // As an editor does: the control redraws itself at once.
    if (redrawAtOnce) control->update(context);
    if (onChange) onChange(context, control);
  }
  std::vector<float> takeValues() {
    std::vector<float> out;
    out.swap(values);
    return out;
  }
  CDrawContext* lastContext = nullptr;
  bool redrawAtOnce = true;
  std::vector<float> values;
  std::function<void(CDrawContext*, CControl*)> onChange;

private:
  EventLog& log;
};

// A picture of w x h where every pixel is colourAt(x, y) (0xAARRGGBB).
inline kit::DecodedImage makeImage(int w, int h, const std::function<std::uint32_t(int, int)>& colourAt) {
  kit::DecodedImage image;
  image.width = w;
  image.height = h;
  image.pixels.resize(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.pixels[static_cast<std::size_t>(y * w + x)] = colourAt(x, y);
  return image;
}

// A vertical strip of frames, frame k filled with 0xFF000000 | (k + 1) * 0x10 in red and x, y in green, blue:
// any pixel tells which frame and which place it came from.
inline std::uint32_t stripPixel(int frameHeight, int x, int y) {
  const int frame = y / frameHeight;
  return 0xFF000000u | (static_cast<std::uint32_t>((frame + 1) * 0x10) << 16) | (static_cast<std::uint32_t>(x) << 8) |
         static_cast<std::uint32_t>(y % frameHeight);
}
inline CBitmap* makeStrip(int w, int frameHeight, int frames) {
  return new CBitmap(makeImage(w, frameHeight * frames, [=](int x, int y) { return stripPixel(frameHeight, x, y); }));
}
inline std::uint32_t stripRgb(int frameHeight, int frame, int x, int y) {
  return stripPixel(frameHeight, x, frame * frameHeight + y) & 0xFFFFFFu;
}

class KitFixture : public ::testing::Test {
protected:
  static constexpr CCoord kWidth = 200;
  static constexpr CCoord kHeight = 120;

  KitFixture() {
    auto headless = std::make_unique<kit::HeadlessBackend>(kWidth, kHeight);
    backend = headless.get();
    frame = std::make_unique<CFrame>(CRect(0, 0, kWidth, kHeight), std::move(headless), &editor);
  }

  // Adds a control (the frame takes the reference) and settles the first full draw.
  template <class T>
  T* add(T* view) {
    frame->addView(view);
    return view;
  }
  void settle() {
    frame->idle();
    log.take();
    listener.values.clear();
    backend->clearPresentRecord();
  }
  std::uint32_t screenAt(int x, int y) const { return backend->screen().at(x, y); }
  std::uint32_t bufferAt(int x, int y) const { return frame->getFrameBuffer().at(x, y); }

  EventLog log;
  LoggingEditor editor{log};
  LoggingListener listener{log};
  kit::HeadlessBackend* backend = nullptr;
  std::unique_ptr<CFrame> frame;
};

using Lines = std::vector<std::string>;

// Values as the listener saw them, each within 1e-5 of the expected one.
inline ::testing::AssertionResult valuesAre(const std::vector<float>& actual, const std::vector<float>& expected) {
  bool same = actual.size() == expected.size();
  for (std::size_t i = 0; same && i < actual.size(); ++i) same = std::abs(actual[i] - expected[i]) <= 1e-5f;
  if (same) return ::testing::AssertionSuccess();
  std::ostringstream s;
  s << "got {";
  for (float v : actual) s << " " << v;
  s << " } wanted {";
  for (float v : expected) s << " " << v;
  s << " }";
  return ::testing::AssertionFailure() << s.str();
}

}  // namespace kit_test
