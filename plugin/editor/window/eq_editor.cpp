#include "eq_editor.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "about_splash.h"
#include "click_area.h"
#include "clip_indicator.h"
#include "cycle_switch.h"
#include "double_click_button.h"
#include "engine/display_format.h"
#include "editor_platform.h"
#include "kit/kit.h"
#include "kit_colors.h"
#include "latency_text.h"
#include "meter_feed.h"
#include "mode_rocker.h"
#include "response_display.h"
#include "strip_knob.h"
#include "value_fields.h"

namespace {

using lindrel::editor::kitColor;

constexpr long kBackgroundBitmap = 11500;
constexpr long kAboutBitmap = 11580;
constexpr long kKnobFrames = 51;
// Frame sizes of the control pictures.
constexpr CCoord kKnobSide = 35;
constexpr CCoord kRangeKnobSide = 55;
constexpr CCoord kBandSwitchWidth = 26;
constexpr CCoord kBandSwitchHeight = 19;
constexpr CCoord kTypeButtonWidth = 26;
constexpr CCoord kTypeButtonHeight = 20;
constexpr CCoord kFieldHeight = 12;
// Keeps the truncation of the LimSat lights' position from landing one step low.
constexpr float kPositionNudge = 0.00001f;

struct BandLayout {
  long switchTag;
  CPoint switchAt;
  long switchBitmap;
  long typeTag;  // -1: no type button
  CPoint typeAt;
  long typeBitmap;
  long knobBitmap;
  // Freq, Q, Gain; a tag of -1 means no such knob.
  struct Knob {
    long tag;
    CPoint at;
    long fieldTag;
    float defaultValue;
  } knobs[3];
};

constexpr BandLayout kBands[] = {
    {lindrel::kLowCutSwitch, {63, 182}, 11540, lindrel::kLowCutType, {46, 311}, 11542, 11541,
     {{lindrel::kLowCutFreq, {40, 220}, 49, 0.0f}, {lindrel::kLowCutQ, {74, 261}, 50, 0.5f}, {-1, {}, -1, 0.5f}}},
    {lindrel::kLowShelfSwitch, {144, 182}, 11543, -1, {}, 0, 11544,
     {{lindrel::kLowShelfFreq, {122, 220}, 51, 0.5f}, {lindrel::kLowShelfQ, {156, 261}, 52, 0.5f},
      {lindrel::kLowShelfGain, {122, 302}, 53, 0.5f}}},
    {lindrel::kLowMidSwitch, {226, 182}, 11546, -1, {}, 0, 11547,
     {{lindrel::kLowMidFreq, {203, 220}, 54, 0.5f}, {lindrel::kLowMidQ, {237, 261}, 55, 0.5f},
      {lindrel::kLowMidGain, {203, 302}, 56, 0.5f}}},
    {lindrel::kMiddleSwitch, {308, 182}, 11548, -1, {}, 0, 11549,
     {{lindrel::kMiddleFreq, {285, 220}, 57, 0.5f}, {lindrel::kMiddleQ, {319, 261}, 58, 0.5f},
      {lindrel::kMiddleGain, {285, 302}, 59, 0.5f}}},
    {lindrel::kHighMidSwitch, {389, 182}, 11550, -1, {}, 0, 11551,
     {{lindrel::kHighMidFreq, {367, 220}, 60, 0.5f}, {lindrel::kHighMidQ, {401, 261}, 61, 0.5f},
      {lindrel::kHighMidGain, {367, 302}, 62, 0.5f}}},
    {lindrel::kHighShelfSwitch, {471, 182}, 11552, -1, {}, 0, 11553,
     {{lindrel::kHighShelfFreq, {448, 220}, 63, 0.5f}, {lindrel::kHighShelfQ, {482, 261}, 64, 0.5f},
      {lindrel::kHighShelfGain, {448, 302}, 65, 0.5f}}},
    {lindrel::kHighCutSwitch, {552, 182}, 11554, lindrel::kHighCutType, {535, 311}, 11556, 11555,
     {{lindrel::kHighCutFreq, {530, 220}, 66, 1.0f}, {lindrel::kHighCutQ, {564, 261}, 67, 0.5f}, {-1, {}, -1, 0.5f}}},
};

// The editor's parameters whose change moves the response curves.
bool shapesResponse(int index) {
  return index == lindrel::kRange || index == lindrel::kOutput ||
         (index >= lindrel::kLowCutSwitch && index <= lindrel::kHighCutType);
}

// The position lights show eight modes on seven steps.
float lightsFromLimSat(float v) { return v * 8.0f / 7.0f + kPositionNudge; }

// Marks a meter for redraw: any new value makes the kit draw it on the next idle.
void markMeter(CControl* meter) { meter->setValue(static_cast<float>(std::rand()) * 1e-15f); }

}  // namespace

EqEditor::EqEditor(AudioEffect* owner, lindrel::editor::EditorEffect& editedEffect)
    : AEffGUIEditor(owner), edited(&editedEffect), background((lindrel::editor::installEditorPlatform(), new CBitmap(kBackgroundBitmap))) {
  rect.top = 0;
  rect.left = 0;
  // The window is the background's size; the fixed size stands in should the picture be missing.
  rect.bottom = static_cast<VstInt16>(background->isLoaded() ? background->getHeight() : kEditorHeight);
  rect.right = static_cast<VstInt16>(background->isLoaded() ? background->getWidth() : kEditorWidth);
}

EqEditor::~EqEditor() {
  close();
  background->forget();
}

// ---------------------------------------------------------------- window

bool EqEditor::open(void* parentWindow) {
  if (frame) close();
  AEffGUIEditor::open(parentWindow);
  frame = new CFrame(CRect(0, 0, rect.right, rect.bottom), parentWindow, this);
  frame->setBackground(background);
  setKnobMode(kLinearMode);
  createGlobalControls();
  createBandControls();
  if (auto* about = new CBitmap(kAboutBitmap); about->isLoaded()) {
    aboutSplash = new CAboutSplash(CRect(34, 88, 108, 168), this, kTagAboutSplash, about, CRect(120, 40, 520, 165));
    frame->addView(aboutSplash);
    about->forget();
  } else {
    about->forget();
  }
  return true;
}

void EqEditor::close() {
  forgetControls();
  CFrame* closing = frame;
  frame = nullptr;
  delete closing;
  AEffGUIEditor::close();
}

void EqEditor::forgetControls() {
  responseDisplay = nullptr;
  scaleLegendLeft = scaleLegendRight = nullptr;
  clipLeft = clipRight = nullptr;
  limSatRocker = nullptr;
  limSatMenu = nullptr;
  limSatLights = nullptr;
  resetButton = nullptr;
  latencyMsDisplay = latencySamplesDisplay = nullptr;
  latencyArea = nullptr;
  aboutSplash = nullptr;
  parameterControls.fill(nullptr);
  valueFields.fill(nullptr);
}

void EqEditor::createGlobalControls() {
  responseDisplay = new CResponseDisplay(CRect(144, 54, 495, 149), this, background, edited->responseCurves());
  responseDisplay->refresh();
  responseDisplay->setScale(static_cast<float>(edited->parameterValue(lindrel::kScale)));
  frame->addView(responseDisplay);

  const float legendState = edited->parameter(lindrel::kScale) * 2.0f;
  auto* legendLeft = new CBitmap(11532);
  scaleLegendLeft = new CCycleSwitch(CRect(124, 50, 142, 152), this, kTagScaleLegendLeft, legendLeft, 3);
  legendLeft->forget();
  scaleLegendLeft->setValue(legendState);
  frame->addView(scaleLegendLeft);
  auto* legendRight = new CBitmap(11533);
  scaleLegendRight = new CCycleSwitch(CRect(497, 50, 517, 152), this, kTagScaleLegendRight, legendRight, 3);
  legendRight->forget();
  scaleLegendRight->setValue(legendState);
  frame->addView(scaleLegendRight);

  auto* lightLeft = new CBitmap(11520);
  clipLeft = new CClipIndicator(CRect(260, 383, 270, 393), this, kTagClipIndicator, background, lightLeft,
                                CRect(244, 402, 286, 414));
  lightLeft->forget();
  clipLeft->setLevels(1e-8f, 1e-8f);
  clipLeft->setDirty(true);
  frame->addView(clipLeft);
  auto* lightRight = new CBitmap(11521);
  clipRight = new CClipIndicator(CRect(369, 383, 379, 393), this, kTagClipIndicator, background, lightRight,
                                 CRect(353, 402, 395, 414));
  lightRight->forget();
  clipRight->setLevels(1e-8f, 1e-8f);
  clipRight->setDirty(true);
  frame->addView(clipRight);

  auto* rocker = new CBitmap(11514);
  limSatRocker = new CModeRocker(CRect(300, 378, 342, 400), this, lindrel::kLimSat, 22, rocker, 8, kHorizontal);
  rocker->forget();
  limSatRocker->setValue(edited->parameter(lindrel::kLimSat));
  parameterControls[lindrel::kLimSat] = limSatRocker;
  frame->addView(limSatRocker);

  limSatMenu = new COptionMenu(CRect(300, 400, 341, 411), this, kTagLimSatMenu, background, nullptr, kCheckStyle);
  limSatMenu->setBackOffset(CPoint(300, 400));
  limSatMenu->setHoriAlign(kCenterText);
  limSatMenu->setFont(kNormalFontVerySmall);
  limSatMenu->setFontColor(kitColor(lindrel::editor::kTextColor));
  limSatMenu->setBackColor(kitColor(lindrel::editor::kFieldColor));
  limSatMenu->setFrameColor(kitColor(lindrel::editor::kTextColor));
  for (long i = 0; i < 8; ++i) {
    char entry[32] = "";
    lindrel::formatLimSatMode(static_cast<double>(i), entry);
    limSatMenu->addEntry(entry, i);
  }
  const double mode = edited->parameterValue(lindrel::kLimSat);
  limSatMenu->setValue(static_cast<float>(mode));
  limSatMenu->setCurrent(static_cast<long>(mode));
  frame->addView(limSatMenu);

  auto* lights = new CBitmap(11515);
  limSatLights = new CHorizontalSwitch(CRect(294, 412, 339, 417), this, kTagLimSatLights, 8, 6, 8, lights, CPoint(0, 0));
  lights->forget();
  limSatLights->setValue(lightsFromLimSat(edited->parameter(lindrel::kLimSat)));
  frame->addView(limSatLights);

  auto* reset = new CBitmap(11518);
  resetButton = new CDoubleClickButton(CRect(488, 379, 514, 397), this, lindrel::kResetAll, 18, reset);
  reset->forget();
  resetButton->setValue(0.0f);
  frame->addView(resetButton);

  const auto latencyReadout = [this](const CRect& area, void (*convert)(float, char*), double shown) {
    auto* display = new CParamDisplay(area, background);
    display->setBackOffset(CPoint(area.left, area.top));
    display->setHoriAlign(kLeftText);
    display->setFontColor(kitColor(lindrel::editor::kTextColor));
    display->setStringConvert(convert);
    display->setValue(static_cast<float>(shown));
    frame->addView(display);
    return display;
  };
  latencyMsDisplay = latencyReadout(CRect(121, 378, 171, 388), lindrel::editor::formatLatencyMs, edited->processingLatencyMs());
  latencySamplesDisplay = latencyReadout(CRect(121, 389, 171, 399), lindrel::editor::formatLatencySamples,
                                         edited->processingLatencySamples());
  latencyArea = new CClickArea(CRect(121, 378, 170, 399), this, kTagLatencyArea);
  frame->addView(latencyArea);

  createButton(lindrel::kPower, CRect(45, 379, 73, 399), 11510);
  createButton(lindrel::kFat, CRect(86, 379, 114, 399), 11511);
  createButton(lindrel::kLeft, CRect(226, 379, 254, 399), 11512);
  createButton(lindrel::kRight, CRect(389, 379, 417, 399), 11513);

  createKnobWithField(lindrel::kRange, CPoint(537, 75), kRangeKnobSide, 11561, 0.8333333f, 47);
  createKnobWithField(lindrel::kOutput, CPoint(564, 370), kKnobSide, 11562, 0.5f, 48);
}

void EqEditor::createBandControls() {
  for (const BandLayout& band : kBands) {
    const CPoint at = band.switchAt;
    createButton(band.switchTag, CRect(at.h, at.v, at.h + kBandSwitchWidth, at.v + kBandSwitchHeight), band.switchBitmap);
    if (band.typeTag >= 0) {
      const CPoint typeAt = band.typeAt;
      createButton(band.typeTag, CRect(typeAt.h, typeAt.v, typeAt.h + kTypeButtonWidth, typeAt.v + kTypeButtonHeight),
                   band.typeBitmap);
    }
    for (const auto& knob : band.knobs) {
      if (knob.tag >= 0) createKnobWithField(knob.tag, knob.at, kKnobSide, band.knobBitmap, knob.defaultValue, knob.fieldTag);
    }
  }
}

COnOffButton* EqEditor::createButton(long tag, const CRect& area, long bitmapId) {
  auto* bitmap = new CBitmap(bitmapId);
  auto* button = new COnOffButton(area, this, tag, bitmap);
  bitmap->forget();
  button->setValue(edited->parameter(static_cast<VstInt32>(tag)));
  parameterControls[static_cast<std::size_t>(tag)] = button;
  frame->addView(button);
  return button;
}

void EqEditor::createKnobWithField(long tag, CPoint at, CCoord side, long bitmapId, float defaultValue, long fieldTag) {
  const CCoord x = at.h;
  const CCoord y = at.v;
  const CCoord frameHeight = side;  // square frames
  auto* strip = new CBitmap(bitmapId);
  auto* knob = new CStripKnob(CRect(x, y, x + side, y + frameHeight), this, tag, kKnobFrames, frameHeight, strip);
  strip->forget();
  knob->setValue(edited->parameter(static_cast<VstInt32>(tag)));
  knob->setDefaultValue(defaultValue);
  parameterControls[static_cast<std::size_t>(tag)] = knob;
  frame->addView(knob);

  const lindrel::editor::ValueField* fieldRule = lindrel::editor::findValueField(static_cast<int>(fieldTag));
  const CRect area(x, y + frameHeight, x + side, y + frameHeight + kFieldHeight);
  auto* field = new CTextEdit(area, this, fieldTag, nullptr, background, 0);
  field->setBackColor(kitColor(lindrel::editor::kFieldColor));
  field->setFrameColor(kitColor(lindrel::editor::kTextColor));
  field->setFontColor(kitColor(lindrel::editor::kTextColor));
  field->setBackOffset(CPoint(area.left, area.top));
  field->setHoriAlign(kCenterText);
  field->setFont(kNormalFontVerySmall);
  field->setTxtFace(kNormalFace);
  if (fieldRule) {
    field->setMin(fieldRule->minimum);
    field->setMax(fieldRule->maximum);
  }
  valueFields[static_cast<std::size_t>(tag)] = field;
  rewriteField(static_cast<int>(tag));
  frame->addView(field);
}

// ---------------------------------------------------------------- effect to editor

void EqEditor::setParameter(VstInt32 index, float value) {
  // The reset is the editor's job whenever an editor is attached, so it must not wait for a window.
  if (index == lindrel::kResetAll) {
    edited->resetAllParameters();
    return;
  }
  if (!frame || index < 0 || index >= lindrel::kParameterCount) return;

  switch (index) {
    case lindrel::kPower:
    case lindrel::kFat:
      if (CControl* button = parameterControls[static_cast<std::size_t>(index)]) button->setValue(value);
      showLatency();
      return;
    case lindrel::kLeft:
    case lindrel::kRight:
      if (CControl* button = parameterControls[static_cast<std::size_t>(index)]) button->setValue(value);
      return;
    case lindrel::kLimSat:
      showLimSat();
      showLatency();
      return;
    case lindrel::kScale: {
      const float legendState = value * 2.0f;
      if (scaleLegendLeft) scaleLegendLeft->setValue(legendState);
      if (scaleLegendRight) scaleLegendRight->setValue(legendState);
      if (responseDisplay) {
        responseDisplay->setScale(static_cast<float>(edited->parameterValue(lindrel::kScale)));
        responseDisplay->setDirty(true);
      }
      return;
    }
    default:
      break;
  }
  if (shapesResponse(index)) {
    if (CControl* control = parameterControls[static_cast<std::size_t>(index)]) control->setValue(value);
    rewriteField(index);
    refreshResponse();
  }
}

void EqEditor::showLatency() {
  if (latencyMsDisplay) latencyMsDisplay->setValue(static_cast<float>(edited->processingLatencyMs()));
  if (latencySamplesDisplay) latencySamplesDisplay->setValue(static_cast<float>(edited->processingLatencySamples()));
}

void EqEditor::showLimSat() {
  const float stored = edited->parameter(lindrel::kLimSat);
  if (limSatRocker) limSatRocker->setValue(stored);
  if (limSatLights) limSatLights->setValue(lightsFromLimSat(stored));
  if (limSatMenu) {
    const double mode = edited->parameterValue(lindrel::kLimSat);
    limSatMenu->setValue(static_cast<float>(mode));
    limSatMenu->setCurrent(static_cast<long>(mode));
  }
}

void EqEditor::rewriteField(int parameter) {
  CTextEdit* field = valueFields[static_cast<std::size_t>(parameter)];
  if (!field) return;
  const lindrel::editor::ValueField* fieldRule = lindrel::editor::findValueField(static_cast<int>(field->getTag()));
  if (!fieldRule) return;
  // Short texts: they stay within the string's own buffer, so nothing is allocated here.
  const std::string text = lindrel::editor::fieldText(*fieldRule, edited->parameterValue(parameter));
  if (parameter == lindrel::kRange) field->setFontColor(kitColor(lindrel::editor::rangeTextColor(text)));
  field->setText(text.c_str());
}

void EqEditor::refreshResponse() {
  if (responseDisplay) responseDisplay->refresh();
}

void EqEditor::onEffectSuspend() {
  showLatency();
  resetMeters();
}

void EqEditor::onEffectResume() {
  if (responseDisplay) responseDisplay->setScale(static_cast<float>(edited->parameterValue(lindrel::kScale)));
  onEffectSuspend();
}

void EqEditor::resetMeters() {
  for (CClipIndicator* meter : {clipLeft, clipRight}) {
    if (!meter) continue;
    meter->setLevels(0.0f, 0.0f);
    meter->setDirty(true);
  }
}

// ---------------------------------------------------------------- idle and meters

void EqEditor::idle() {
  if (inIdleStuff) return;
  AEffGUIEditor::idle();
  feedMeters();
}

void EqEditor::feedMeters() {
  if (!frame) return;
  const int publishIndex = edited->meterPublishIndex();
  int readIndex = edited->meterReadIndex();
  const std::uint32_t restarts = edited->meterRestarts();
  if (restarts != seenMeterRestarts) {
    heldPeaks = {};
    seenMeterRestarts = restarts;
  }
  const lindrel::editor::MeterRings rings = edited->meterRings();
  const lindrel::editor::MeterFields fields{rings.peakL,          rings.peakR,          rings.clipL,
                                            rings.clipR,          &readIndex,           edited->peakHoldBlocks(),
                                            &heldPeaks.heldPeakL, &heldPeaks.heldPeakR, &heldPeaks.holdCountL,
                                            &heldPeaks.holdCountR};
  const lindrel::editor::MeterLevels levels = lindrel::editor::feedMeters(fields, publishIndex);
  edited->setMeterReadIndex(readIndex);
  if (!clipLeft || !clipRight) return;
  clipLeft->setLevels(static_cast<float>(levels.clipL), static_cast<float>(levels.heldPeakL));
  markMeter(clipLeft);
  clipRight->setLevels(static_cast<float>(levels.clipR), static_cast<float>(levels.heldPeakR));
  markMeter(clipRight);
}

// ---------------------------------------------------------------- editor to effect

void EqEditor::valueChanged(CDrawContext* context, CControl* control) {
  const long tag = control->getTag();
  if (tag == lindrel::kPower || (tag >= lindrel::kLeft && tag <= lindrel::kHighCutType)) {
    edited->automateParameter(static_cast<VstInt32>(tag), control->getValue());
    control->update(context);
    return;
  }
  switch (tag) {
    case lindrel::kResetAll:
      edited->resetAllParameters();
      return;
    case kTagLatencyArea:
      edited->reportLatencyToHost();
      return;
    case kTagScaleLegendLeft:
    case kTagScaleLegendRight: {
      const float state = control->getValue();
      edited->automateParameter(lindrel::kScale, state * 0.5f);
      control->update(context);
      CCycleSwitch* other = tag == kTagScaleLegendLeft ? scaleLegendRight : scaleLegendLeft;
      if (other) other->setValue(state);
      return;
    }
    case kTagClipIndicator: {
      if (clipLeft && clipRight && (clipLeft->isLatched() || clipRight->isLatched())) {
        clipLeft->clearLatch();
        clipRight->clearLatch();
      }
      heldPeaks.heldPeakL = 0.0;
      heldPeaks.heldPeakR = 0.0;
      return;
    }
    case kTagLimSatMenu: {
      const long chosen = static_cast<COptionMenu*>(control)->getLastResult();
      if (chosen >= 0) edited->automateParameter(lindrel::kLimSat, static_cast<float>(chosen) * 0.125f);
      return;
    }
    case kTagLimSatLights:
      edited->automateParameter(lindrel::kLimSat, control->getValue() * 0.875f + kPositionNudge);
      return;
    default:
      if (tag >= lindrel::editor::kFirstValueFieldTag && tag <= lindrel::editor::kLastValueFieldTag)
        typedEntry(context, static_cast<CTextEdit*>(control));
      return;
  }
}

void EqEditor::typedEntry(CDrawContext* context, CTextEdit* field) {
  const lindrel::editor::ValueField* fieldRule = lindrel::editor::findValueField(static_cast<int>(field->getTag()));
  if (!fieldRule) return;
  const float v = lindrel::editor::normalisedFromText(*fieldRule, field->getText());
  edited->automateParameter(fieldRule->parameter, v);
  if (CControl* knob = parameterControls[static_cast<std::size_t>(fieldRule->parameter)]) {
    knob->setValue(v);
    knob->setDirty(true);
    knob->update(context);
  }
  field->setDirty(true);
  field->update(context);
}
