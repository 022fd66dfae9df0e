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
#include "strip_knob.h"
#include "value_fields.h"

namespace lindrel::editor::bench {
namespace {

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
    curve[static_cast<std::size_t>(i)] = std::pow(10.0, db * std::exp(-x * x) / 20.0);
  }
}

struct Band {
  int switchTag, switchX, switchY;
  long switchBitmap;
  int typeTag, typeX, typeY;
  long typeBitmap;
  long knobBitmap;
  int knobTags[3];
  CPoint knobAt[3];
};

constexpr Band kBands[] = {
    {8, 63, 182, 11540, 11, 46, 311, 11542, 11541, {9, 10, -1}, {{40, 220}, {74, 261}, {0, 0}}},
    {12, 144, 182, 11543, -1, 0, 0, 0, 11544, {13, 14, 15}, {{122, 220}, {156, 261}, {122, 302}}},
    {16, 226, 182, 11546, -1, 0, 0, 0, 11547, {17, 18, 19}, {{203, 220}, {237, 261}, {203, 302}}},
    {20, 308, 182, 11548, -1, 0, 0, 0, 11549, {21, 22, 23}, {{285, 220}, {319, 261}, {285, 302}}},
    {24, 389, 182, 11550, -1, 0, 0, 0, 11551, {25, 26, 27}, {{367, 220}, {401, 261}, {367, 302}}},
    {28, 471, 182, 11552, -1, 0, 0, 0, 11553, {29, 30, 31}, {{448, 220}, {482, 261}, {448, 302}}},
    {32, 552, 182, 11554, 35, 535, 311, 11556, 11555, {33, 34, -1}, {{530, 220}, {564, 261}, {0, 0}}},
};

}  // namespace

BenchWindow::BenchWindow() {
  installBitmaps();
  auto headless = std::make_unique<kit::HeadlessBackend>(640, 437);
  backend = headless.get();
  window = std::make_unique<CFrame>(CRect(0, 0, 640, 437), std::move(headless), this);
  CBitmap* background = new CBitmap(11500);
  window->setBackground(background);
  window->setKnobMode(kLinearMode);

  curves[0].fill(1.0);
  for (std::size_t b = 1; b < curves.size(); ++b) bell(curves[b], (b % 2 ? 6.0 : -4.0), static_cast<int>(b * 45), 20.0);
  for (int i = 0; i < kCurvePoints; ++i) {
    double total = 1.0;
    for (std::size_t b = 1; b < curves.size(); ++b) total *= curves[b][static_cast<std::size_t>(i)];
    curves[0][static_cast<std::size_t>(i)] = total;
  }
  std::array<const double*, 8> pointers{};
  for (std::size_t i = 0; i < curves.size(); ++i) pointers[i] = curves[i].data();

  auto add = [this](CView* view) { window->addView(view); };
  auto withBitmap = [](long id, auto make) {
    CBitmap* bitmap = new CBitmap(id);
    auto* control = make(bitmap);
    bitmap->forget();
    return control;
  };

  responseDisplay = new CResponseDisplay(CRect(144, 54, 495, 149), this, background, pointers);
  responseDisplay->setScale(0.5f);
  add(responseDisplay);
  add(withBitmap(11532, [this](CBitmap* b) { return new CCycleSwitch(CRect(124, 50, 142, 152), this, 39, b, 3); }));
  add(withBitmap(11533, [this](CBitmap* b) { return new CCycleSwitch(CRect(497, 50, 517, 152), this, 40, b, 3); }));
  const CRect lights[2] = {CRect(260, 383, 270, 393), CRect(369, 383, 379, 393)};
  const CRect readouts[2] = {CRect(244, 402, 286, 414), CRect(353, 402, 395, 414)};
  for (int side = 0; side < 2; ++side) {
    auto* meter = withBitmap(11520 + side, [&](CBitmap* b) {
      return new CClipIndicator(lights[side], this, 44, background, b, readouts[side]);
    });
    meter->setLevels(1e-8f, 1e-8f);
    clipIndicators.push_back(meter);
    add(meter);
  }
  add(withBitmap(11514, [this](CBitmap* b) { return new CModeRocker(CRect(300, 378, 342, 400), this, 6, 22, b, 8); }));
  auto* menu = new COptionMenu(CRect(300, 400, 341, 411), this, 45, background, nullptr, kCheckStyle);
  menu->setBackOffset(CPoint(300, 400));
  menu->setFontColor(kitColor(kTextColor));
  menu->setBackColor(kitColor(kFieldColor));
  menu->setFrameColor(kitColor(kTextColor));
  for (const char* mode : {"Thru", "VintLim", "LimSoft", "LimHard", "DynSoft", "DynHard", "SatSoft", "SatHard"})
    menu->addEntry(mode);
  menu->setCurrent(0);
  add(menu);
  add(withBitmap(11515, [this](CBitmap* b) {
    return new CHorizontalSwitch(CRect(294, 412, 339, 417), this, 46, 8, 6, 8, b, CPoint(0, 0));
  }));
  add(withBitmap(11518, [this](CBitmap* b) { return new CDoubleClickButton(CRect(488, 379, 514, 397), this, 1, 18, b); }));
  const CRect latencyRects[2] = {CRect(121, 378, 171, 388), CRect(121, 389, 171, 399)};
  for (int i = 0; i < 2; ++i) {
    auto* readout = new CParamDisplay(latencyRects[i], background);
    readout->setBackOffset(CPoint(latencyRects[i].left, latencyRects[i].top));
    readout->setHoriAlign(kLeftText);
    readout->setFontColor(kitColor(kTextColor));
    readout->setStringConvert(i == 0 ? formatLatencyMs : formatLatencySamples);
    readout->setValue(i == 0 ? 1.45f : 64.0f);
    add(readout);
  }
  add(new CClickArea(CRect(121, 378, 170, 399), this, 38));
  const struct {
    int tag;
    CRect rect;
    long bitmap;
  } buttons[] = {{0, CRect(45, 379, 73, 399), 11510}, {4, CRect(86, 379, 114, 399), 11511},
                 {2, CRect(226, 379, 254, 399), 11512}, {3, CRect(389, 379, 417, 399), 11513}};
  for (const auto& b : buttons) {
    add(withBitmap(b.bitmap, [&](CBitmap* bitmap) { return new COnOffButton(b.rect, this, b.tag, bitmap); }));
  }

  int fieldTag = kFirstValueFieldTag;
  auto knobWithField = [&](int tag, CPoint at, long bitmapId, CCoord frame) {
    auto* knob = withBitmap(bitmapId, [&](CBitmap* b) {
      return new CStripKnob(CRect(at.h, at.v, at.h + frame, at.v + frame), this, tag, 51, frame, b);
    });
    knob->setValue(0.5f);
    add(knob);
    const CRect fieldRect(at.h, at.v + frame, at.h + frame, at.v + frame + 12);
    auto* field = new CTextEdit(fieldRect, this, fieldTag, nullptr, background, 0);
    field->setBackColor(kitColor(kFieldColor));
    field->setFrameColor(kitColor(kTextColor));
    field->setFontColor(kitColor(kTextColor));
    field->setBackOffset(CPoint(fieldRect.left, fieldRect.top));
    const ValueField* rule = findValueField(fieldTag);
    field->setText(fieldText(*rule, rule->text == FieldText::Frequency ? 1000.0 : 1.0).c_str());
    add(field);
    ++fieldTag;
  };
  knobWithField(5, CPoint(537, 75), 11561, 55);
  knobWithField(7, CPoint(564, 370), 11562, 35);
  for (const Band& band : kBands) {
    add(withBitmap(band.switchBitmap, [&](CBitmap* b) {
      return new COnOffButton(CRect(band.switchX, band.switchY, band.switchX + 26, band.switchY + 19), this,
                              band.switchTag, b);
    }));
    if (band.typeTag >= 0) {
      add(withBitmap(band.typeBitmap, [&](CBitmap* b) {
        return new COnOffButton(CRect(band.typeX, band.typeY, band.typeX + 26, band.typeY + 20), this, band.typeTag, b);
      }));
    }
    for (int k = 0; k < 3; ++k) {
      if (band.knobTags[k] >= 0) knobWithField(band.knobTags[k], band.knobAt[k], band.knobBitmap, 35);
    }
  }
  add(withBitmap(11580, [this](CBitmap* b) {
    return new CAboutSplash(CRect(34, 88, 108, 168), this, 41, b, CRect(120, 40, 520, 165));
  }));
  background->forget();
}

BenchWindow::~BenchWindow() = default;

}  // namespace lindrel::editor::bench
