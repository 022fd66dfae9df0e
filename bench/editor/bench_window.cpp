/*
 * Builds the complete editor window on a headless backend, so that drawing and control handling
 * can be measured without a screen. The constructor does all the work: it installs the bitmap
 * source, creates the frame, computes sample response curves, then adds the controls with fixed
 * values at the positions the layout gives. The controls report to this object as their listener.
 * The shared background bitmap is held until the last control that uses it has been made.
 */
#include "bench_window.h"

#include <cmath>
#include <span>

#include "clip_indicator.h"
#include "cycle_switch.h"
#include "double_click_button.h"
#include "click_area.h"
#include "about_splash.h"
#include "embedded_bitmaps.h"
#include "kit_colors.h"
#include "latency_text.h"
#include "mode_rocker.h"
#include "panel_layout.h"
#include "strip_knob.h"
#include "value_fields.h"

namespace lindrel::editor::bench {
namespace {

namespace layout = lindrel::editor::layout;

// Bitmaps are looked up by number in the embedded table. The span points into that table without
// copying, and an unknown number gives an empty span.
void installBitmaps() {
  kit::setBitmapProvider([](long id) -> std::span<const std::uint8_t> {
    const EmbeddedBitmap* bitmap = findEmbeddedBitmap(static_cast<int>(id));
    if (!bitmap) return {};
    return {bitmap->data, bitmap->size};
  });
}

// A bell of `db` decibels at column `centre`, as a linear magnitude per column.
void bell(std::array<double, kCurvePoints>& curve, double db, int centre, double width) {
  for (int i = 0; i < kCurvePoints; ++i) {
    const double x = (i - centre) / width;
    // Decibels become a linear factor: a 6 dB bell is 10^(6/20), about 2.0, at its centre, and 20
    // columns away with width 20 it has fallen to 2.2 dB, about 1.29.
    curve[static_cast<std::size_t>(i)] = std::pow(10.0, db * std::exp(-x * x) / 20.0);
  }
}

CRect kitRect(const layout::Rect& r) { return CRect(r.left, r.top, r.right, r.bottom); }

}  // namespace

BenchWindow::BenchWindow() {
  // Comes first, since the bitmaps created below are identified only by number and need the
  // provider to find their data.
  installBitmaps();
  auto headless = std::make_unique<kit::HeadlessBackend>(layout::kWidth, layout::kHeight);
  // The plain pointer is taken before the frame receives ownership, so it is valid only as long as
  // the window is.
  backend = headless.get();
  window = std::make_unique<CFrame>(CRect(0, 0, layout::kWidth, layout::kHeight), std::move(headless), this);
  CBitmap* background = new CBitmap(layout::kBackgroundBitmap);
  window->setBackground(background);
  window->setKnobMode(kLinearMode);

  curves[0].fill(1.0);
  // Curve 0 is the total and the others are single bands. Odd ones are boosted by 6 dB and even
  // ones cut by 4 dB, with centres 45 columns apart.
  for (std::size_t b = 1; b < curves.size(); ++b) bell(curves[b], (b % 2 ? 6.0 : -4.0), static_cast<int>(b * 45), 20.0);
  for (int i = 0; i < kCurvePoints; ++i) {
    double total = 1.0;
    // Multiplying linear magnitudes is the same as adding decibels, so this gives the response of
    // all the bands in series.
    for (std::size_t b = 1; b < curves.size(); ++b) total *= curves[b][static_cast<std::size_t>(i)];
    curves[0][static_cast<std::size_t>(i)] = total;
  }
  std::array<const double*, 8> pointers{};
  for (std::size_t i = 0; i < curves.size(); ++i) pointers[i] = curves[i].data();

  auto add = [this](CView* view) { window->addView(view); };
  // Creates a bitmap, lets make build a control from it, then drops the creating reference. The
  // control must hold a reference of its own, or the bitmap would be gone after forget().
  auto withBitmap = [](long id, auto make) {
    CBitmap* bitmap = new CBitmap(id);
    auto* control = make(bitmap);
    bitmap->forget();
    return control;
  };

  responseDisplay = new CResponseDisplay(kitRect(layout::kDisplay), this, background, pointers);
  responseDisplay->setScale(0.5f);
  add(responseDisplay);
  add(withBitmap(layout::kLegendLeftBitmap, [this](CBitmap* b) {
    return new CCycleSwitch(kitRect(layout::kLegendLeft), this, 39, b, layout::kLegendFrames);
  }));
  add(withBitmap(layout::kLegendRightBitmap, [this](CBitmap* b) {
    return new CCycleSwitch(kitRect(layout::kLegendRight), this, 40, b, layout::kLegendFrames);
  }));
  const CRect lights[2] = {kitRect(layout::kClipLightLeft), kitRect(layout::kClipLightRight)};
  const CRect readouts[2] = {kitRect(layout::kPeakReadoutLeft), kitRect(layout::kPeakReadoutRight)};
  const long lightBitmaps[2] = {layout::kClipLightLeftBitmap, layout::kClipLightRightBitmap};
  for (int side = 0; side < 2; ++side) {
    auto* meter = withBitmap(lightBitmaps[side], [&](CBitmap* b) {
      return new CClipIndicator(lights[side], this, 44, background, b, readouts[side]);
    });
    // A tiny level instead of zero, about -160 dB as an amplitude, so the meters start near
    // silence while a logarithm of it stays finite.
    meter->setLevels(1e-8f, 1e-8f);
    clipIndicators.push_back(meter);
    add(meter);
  }
  add(withBitmap(layout::kRockerBitmap, [this](CBitmap* b) {
    return new CModeRocker(kitRect(layout::kRocker), this, 6, layout::kRockerFrameHeight, b, layout::kModeCount);
  }));
  auto* menu = new COptionMenu(kitRect(layout::kModeMenu), this, 45, background, nullptr, kCheckStyle);
  // The background is the picture of the whole window, so the offset makes the menu draw the part
  // that lies beneath it. The readouts and text fields below do the same.
  menu->setBackOffset(CPoint(layout::kModeMenu.left, layout::kModeMenu.top));
  menu->setFontColor(kitColor(kTextColor));
  menu->setBackColor(kitColor(kFieldColor));
  menu->setFrameColor(kitColor(kTextColor));
  // The order matters, because an entry is chosen by its position: setCurrent(0) selects Thru.
  for (const char* mode : {"Thru", "VintLim", "LimSoft", "LimHard", "DynSoft", "DynHard", "SatSoft", "SatHard"})
    menu->addEntry(mode);
  menu->setCurrent(0);
  add(menu);
  add(withBitmap(layout::kModeLightsBitmap, [this](CBitmap* b) {
    return new CHorizontalSwitch(kitRect(layout::kModeLights), this, 46, layout::kModeCount,
                                 layout::kModeLightsFrameHeight, layout::kModeCount, b, CPoint(0, 0));
  }));
  add(withBitmap(layout::kResetBitmap, [this](CBitmap* b) {
    return new CDoubleClickButton(kitRect(layout::kReset), this, 1, layout::kResetFrameHeight, b);
  }));
  const CRect latencyRects[2] = {kitRect(layout::kLatencyMs), kitRect(layout::kLatencySamples)};
  for (int i = 0; i < 2; ++i) {
    auto* readout = new CParamDisplay(latencyRects[i], background);
    readout->setBackOffset(CPoint(latencyRects[i].left, latencyRects[i].top));
    readout->setHoriAlign(kLeftText);
    readout->setFontColor(kitColor(kTextColor));
    readout->setStringConvert(i == 0 ? formatLatencyMs : formatLatencySamples);
    // The two readouts agree with each other: 64 samples at 44100 Hz last about 1.45 ms.
    readout->setValue(i == 0 ? 1.45f : 64.0f);
    add(readout);
  }
  add(new CClickArea(kitRect(layout::kLatencyClick), this, 38));
  const struct {
    int tag;
    CRect rect;
    long bitmap;
  } buttons[] = {{kPower, kitRect(layout::kPower), layout::kPowerBitmap},
                 {kFat, kitRect(layout::kFat), layout::kFatBitmap},
                 {kLeft, kitRect(layout::kLeft), layout::kLeftBitmap},
                 {kRight, kitRect(layout::kRight), layout::kRightBitmap}};
  for (const auto& b : buttons) {
    add(withBitmap(b.bitmap, [&](CBitmap* bitmap) { return new COnOffButton(b.rect, this, b.tag, bitmap); }));
  }

  // Adds a knob at mid position and the text field beneath it. The two have separate tags, so the
  // listener can tell a turn from typed text.
  auto knobWithField = [&](int tag, const layout::Rect& place, long bitmapId, int fieldTag) {
    auto* knob = withBitmap(bitmapId, [&](CBitmap* b) {
      return new CStripKnob(kitRect(place), this, tag, layout::kKnobFrames, place.height(), b);
    });
    knob->setValue(0.5f);
    add(knob);
    const CRect fieldRect = kitRect(layout::fieldUnder(place));
    auto* field = new CTextEdit(fieldRect, this, fieldTag, nullptr, background, 0);
    field->setBackColor(kitColor(kFieldColor));
    field->setFrameColor(kitColor(kTextColor));
    field->setFontColor(kitColor(kTextColor));
    field->setBackOffset(CPoint(fieldRect.left, fieldRect.top));
    // Every field tag passed in needs an entry among the value fields, because the rule is used
    // without a test.
    const ValueField* rule = findValueField(fieldTag);
    // Frequency fields show 1000 and the others 1, each formatted by its own rule.
    field->setText(fieldText(*rule, rule->text == FieldText::Frequency ? 1000.0 : 1.0).c_str());
    add(field);
  };
  knobWithField(kRange, layout::kRangeKnob, layout::kRangeKnobBitmap, layout::kRangeFieldTag);
  knobWithField(kOutput, layout::kOutputKnob, layout::kOutputKnobBitmap, layout::kOutputFieldTag);
  for (const layout::Band& band : layout::kBands) {
    add(withBitmap(band.switchBitmap, [&](CBitmap* b) {
      return new COnOffButton(kitRect(layout::bandSwitch(band)), this, band.switchParameter, b);
    }));
    if (layout::hasTypeButton(band)) {
      add(withBitmap(band.typeBitmap, [&](CBitmap* b) {
        return new COnOffButton(kitRect(layout::typeButton(band)), this, band.typeParameter, b);
      }));
    }
    for (int k = 0; k < 3; ++k) {
      const layout::BandKnob& knob = band.knobs[k];
      // A negative parameter marks a knob the band does not have, so its place stays empty.
      if (knob.parameter >= 0) knobWithField(knob.parameter, layout::bandKnob(band, k), band.knobBitmap, knob.fieldTag);
    }
  }
  add(withBitmap(layout::kAboutBitmap, [this](CBitmap* b) {
    return new CAboutSplash(kitRect(layout::kAboutClick), this, 41, b, kitRect(layout::kAboutShown));
  }));
  // Released only now, since the frame, display, meters, menu, readouts and fields were all given
  // this bitmap above.
  background->forget();
}

BenchWindow::~BenchWindow() = default;

}  // namespace lindrel::editor::bench
