// The kit's drawing costs on an editor-sized frame: a full redraw, an idle pass with
// nothing to do, an idle pass with one knob moved, and text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "kit/kit.h"

namespace {

constexpr CCoord kWidth = 640;
constexpr CCoord kHeight = 437;

// Makes a patterned bitmap; the caller holds the returned reference and gives it up with forget().
// With seed 3, the pixel at x = 100, y = 300 is 0xFF2C2C03, since both 3 * 100 and 300 leave 0x2C
// in their low byte.
CBitmap* picture(int w, int h, std::uint32_t seed) {
  kit::DecodedImage image;
  image.width = w;
  image.height = h;
  image.pixels.resize(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.pixels[static_cast<std::size_t>(y * w + x)] = 0xFF000000u | ((static_cast<std::uint32_t>(x) * seed) & 0xFFu) << 16 |
                                                          (static_cast<std::uint32_t>(y) & 0xFFu) << 8 | (seed & 0xFFu);
  return new CBitmap(std::move(image));
}

// A film-strip knob as the editor draws it: one 35 x 35 frame of 51 per value.
class StripKnob : public CKnob {
public:
  StripKnob(const CRect& rect, CBitmap* strip) : CKnob(rect, nullptr, 0, strip, nullptr) {}
  void draw(CDrawContext* context) override {
    const CCoord frameHeight = size.height();
    // The cast truncates to a frame from 0 to 50 for values from 0 to 1: 0.5 picks frame 25, which
    // starts 875 pixels down the strip.
    pBackground->draw(context, size, CPoint(0, static_cast<CCoord>(value * 50.f) * frameHeight));
    setDirty(false);
  }
};

struct EditorSizedFrame {
  kit::HeadlessBackend* backend = nullptr;
  std::unique_ptr<CFrame> frame;
  // Borrowed pointers, valid only as long as the frame that holds the views.
  std::vector<StripKnob*> knobs;

  EditorSizedFrame() {
    auto headless = std::make_unique<kit::HeadlessBackend>(kWidth, kHeight);
    // Taken before the move below, which leaves headless empty.
    backend = headless.get();
    frame = std::make_unique<CFrame>(CRect(0, 0, kWidth, kHeight), std::move(headless));
    CBitmap* background = picture(kWidth, kHeight, 3);
    CBitmap* strip = picture(35, 35 * 51, 5);
    CBitmap* buttonStrip = picture(28, 40, 7);
    frame->setBackground(background);
    // Three rows of seven: knob 10 lands in column 3 of row 1, at x = 276, y = 250, with value
    // 0.5.
    for (int i = 0; i < 21; ++i) {
      const CCoord x = 30 + (i % 7) * 82;
      const CCoord y = 200 + (i / 7) * 50;
      auto* knob = new StripKnob(CRect(x, y, x + 35, y + 35), strip);
      knob->setValue(static_cast<float>(i) / 20.f);
      frame->addView(knob);
      knobs.push_back(knob);
      auto* field = new CTextEdit(CRect(x, y + 35, x + 35, y + 47), nullptr, 47 + i, "1.00kHz", background);
      // The offset equals the field's own position, so the field paints the part of the full-size
      // background that lies beneath it.
      field->setBackOffset(CPoint(x, y + 35));
      frame->addView(field);
    }
    for (int i = 0; i < 10; ++i) {
      const CCoord x = 40 + i * 50;
      frame->addView(new COnOffButton(CRect(x, 180, x + 28, 200), nullptr, i, buttonStrip));
    }
    for (int i = 0; i < 2; ++i) {
      auto* display = new CParamDisplay(CRect(121, 378 + 11 * i, 171, 388 + 11 * i), background);
      display->setBackOffset(CPoint(121, 378 + 11 * i));
      display->setHoriAlign(kLeftText);
      frame->addView(display);
    }
    auto* menu = new COptionMenu(CRect(300, 400, 341, 411), nullptr, 45, background, nullptr, kCheckStyle);
    menu->addEntry("SatHard");
    menu->setCurrent(0);
    frame->addView(menu);
    // The references from picture() are dropped only here, after the last view that uses the
    // bitmaps has been built.
    background->forget();
    strip->forget();
    buttonStrip->forget();
    // One idle pass up front, so that drawing left over from building the views is not counted in
    // the idle benchmarks.
    frame->idle();
  }
};

void BM_FullRedraw(benchmark::State& state) {
  EditorSizedFrame editor;
  for (auto _ : state) editor.frame->redraw();
  state.counters["views"] = static_cast<double>(editor.frame->getNbViews());
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

void BM_IdleNothingDirty(benchmark::State& state) {
  EditorSizedFrame editor;
  for (auto _ : state) editor.frame->idle();
}
BENCHMARK(BM_IdleNothingDirty)->Unit(benchmark::kMicrosecond);

void BM_IdleOneKnobMoved(benchmark::State& state) {
  EditorSizedFrame editor;
  float v = 0.f;
  for (auto _ : state) {
    // A step of 0.02 is about one strip frame, and v differs on every iteration, so the idle pass
    // always has a moved knob to draw.
    v = v > 0.98f ? 0.f : v + 0.02f;
    editor.knobs[10]->setValue(v);
    editor.frame->idle();
  }
}
BENCHMARK(BM_IdleOneKnobMoved)->Unit(benchmark::kMicrosecond);

// Draws straight into a small pixel buffer with no frame behind the context, so no view handling
// is timed. The buffer is not cleared between iterations; each string lands on the one before.
void BM_DrawString(benchmark::State& state) {
  kit::PixelBuffer buffer(100, 20, 0xEDEBD5);
  CDrawContext context(nullptr, &buffer);
  context.setFontColor(CColor{75, 75, 90, 255});
  for (auto _ : state) {
    context.drawString("-12.04dB", CRect(10, 4, 60, 16), false, kCenterText);
    benchmark::DoNotOptimize(buffer.pixels.data());
  }
}
BENCHMARK(BM_DrawString)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
