/*
 * Builds the controls of the equaliser window and carries values both ways between them and the
 * effect. Opening creates a frame and fills it with controls set from the effect's present values;
 * after that setParameter shows changes coming from the effect, and valueChanged sends the user's
 * changes to it. Both directions find knobs, buttons and text fields through two arrays indexed by
 * parameter number. Those entries and the other control pointers are null while no window is open,
 * so code that can run then has to test them or the frame. Idle calls, including those made during
 * a drag, feed the meters.
 */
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

namespace layout = lindrel::editor::layout;

// Keeps the truncation of the LimSat lights' position from landing one step low.
constexpr float kPositionNudge = 0.00001f;

CRect kitRect(const layout::Rect& r) { return CRect(r.left, r.top, r.right, r.bottom); }
CPoint topLeft(const layout::Rect& r) { return CPoint(r.left, r.top); }

// The editor's parameters whose change moves the response curves.
bool shapesResponse(int index) {
  // Relies on the band parameters being numbered without a break from kLowCutSwitch to
  // kHighCutType. A parameter added inside that span will also refresh the curves.
  return index == lindrel::kRange || index == lindrel::kOutput ||
         (index >= lindrel::kLowCutSwitch && index <= lindrel::kHighCutType);
}

// The position lights show the mode in force (eight modes on seven steps), whatever value a host wrote.
float lightsFromMode(double mode) { return static_cast<float>(mode / (layout::kModeCount - 1)) + kPositionNudge; }

// The Scale legends' frame (0, 1, 2) for the display factor in force (0.2, 0.5, 1.0).
float legendStateFromScale(double factor) {
  // Ranges are compared instead of exact factors, so small rounding in the factor cannot miss a
  // frame: 0.2 gives 0, 0.5 gives 1 and 1.0 gives 2.
  if (factor < 0.5) return 0.0f;
  return factor < 1.0 ? 1.0f : 2.0f;
}

// Tells parameters shown by a lit button from those shown by a knob, so that setParameter gives a
// button its on or off state and not the raw value. Between the first and last band switch, every
// fourth number counts as a switch: offsets 0, 4 and 8 from kLowCutSwitch do, offset 5 does not.
// Renumbering the bands breaks this test.
bool isButtonParameter(int index) {
  switch (index) {
    case lindrel::kPower:
    case lindrel::kFat:
    case lindrel::kLeft:
    case lindrel::kRight:
    case lindrel::kLowCutType:
    case lindrel::kHighCutType:
      return true;
    default:
      return index >= lindrel::kLowCutSwitch && index <= lindrel::kHighCutSwitch &&
             (index - lindrel::kLowCutSwitch) % 4 == 0;
  }
}

// Controls tagged with a parameter number edit that parameter; the others are the editor's own.
bool isParameterTag(long tag) { return tag >= 0 && tag < lindrel::kParameterCount; }

// Marks a meter for redraw: any new value makes the kit draw it on the next idle.
void markMeter(CControl* meter) { meter->setValue(static_cast<float>(std::rand()) * 1e-15f); }

}  // namespace

// The comma expression installs the platform before the background bitmap is created, because the
// platform supplies the bitmaps. The editor keeps its reference to the background until the
// destructor. The rectangle is filled in here, before any window exists, and open later sizes the
// frame from it.
EqEditor::EqEditor(AudioEffect* owner, lindrel::editor::EditorEffect& editedEffect)
    : AEffGUIEditor(owner), edited(&editedEffect), background((lindrel::editor::installEditorPlatform(), new CBitmap(layout::kBackgroundBitmap))) {
  rect.top = 0;
  rect.left = 0;
  // The window is the background's size; the fixed size stands in should the picture be missing.
  rect.bottom = static_cast<VstInt16>(background->isLoaded() ? background->getHeight() : kEditorHeight);
  rect.right = static_cast<VstInt16>(background->isLoaded() ? background->getWidth() : kEditorWidth);
}

// The window goes first, so that the frame and the controls drawing from the background are gone
// before the editor gives up its reference to it.
EqEditor::~EqEditor() {
  close();
  background->forget();
}

// ---------------------------------------------------------------- window

bool EqEditor::open(void* parentWindow) {
  // A second open without a close in between tears the first window down; otherwise its frame
  // would leak and the control pointers would be overwritten.
  if (frame) close();
  AEffGUIEditor::open(parentWindow);
  frame = new CFrame(CRect(0, 0, rect.right, rect.bottom), parentWindow, this);
  frame->setBackground(background);
  // Each open selects linear mode again, whatever mode was set while an earlier window was open.
  setKnobMode(kLinearMode);
  createGlobalControls();
  createBandControls();
  // The splash is created last, after the controls it may cover. If its picture is missing,
  // aboutSplash stays null and the rest of the window still opens. Both branches drop the
  // reference taken by new.
  if (auto* about = new CBitmap(layout::kAboutBitmap); about->isLoaded()) {
    aboutSplash = new CAboutSplash(kitRect(layout::kAboutClick), this, kTagAboutSplash, about, kitRect(layout::kAboutShown));
    frame->addView(aboutSplash);
    about->forget();
  } else {
    about->forget();
  }
  return true;
}

// The order matters: the control pointers are cleared and frame is set to null before the delete,
// so a call that arrives while the window is being destroyed finds nothing to touch. Deleting a
// null frame does nothing, which covers the destructor's call when no window is open.
void EqEditor::close() {
  forgetControls();
  CFrame* closing = frame;
  frame = nullptr;
  delete closing;
  AEffGUIEditor::close();
}

// Drops the pointers without deleting anything, since the frame owns the views added to it. A new
// control member has to be cleared here too, or it would dangle after close. The held peaks are
// not controls and are left as they are.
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
  // The callback captures this local pointer to the effect and not the editor itself.
  lindrel::editor::EditorEffect* curvesOwner = edited;
  responseDisplay = new CResponseDisplay(kitRect(layout::kDisplay), this, background, edited->responseCurves(),
                                         [curvesOwner] { curvesOwner->refreshResponseCurves(); });
  responseDisplay->refresh();
  responseDisplay->setScale(static_cast<float>(edited->parameterValue(lindrel::kScale)));
  frame->addView(responseDisplay);

  const float legendState = legendStateFromScale(edited->parameterValue(lindrel::kScale));
  // Each bitmap in these functions follows the same pattern: create it, hand it to the control,
  // then forget it. The control holds its own reference, so forget only gives up the creator's;
  // leaving it out would leak the picture on every open.
  auto* legendLeft = new CBitmap(layout::kLegendLeftBitmap);
  scaleLegendLeft = new CCycleSwitch(kitRect(layout::kLegendLeft), this, kTagScaleLegendLeft, legendLeft, layout::kLegendFrames);
  legendLeft->forget();
  scaleLegendLeft->setValue(legendState);
  frame->addView(scaleLegendLeft);
  auto* legendRight = new CBitmap(layout::kLegendRightBitmap);
  scaleLegendRight = new CCycleSwitch(kitRect(layout::kLegendRight), this, kTagScaleLegendRight, legendRight,
                                     layout::kLegendFrames);
  legendRight->forget();
  scaleLegendRight->setValue(legendState);
  frame->addView(scaleLegendRight);

  auto* lightLeft = new CBitmap(layout::kClipLightLeftBitmap);
  clipLeft = new CClipIndicator(kitRect(layout::kClipLightLeft), this, kTagClipIndicator, background, lightLeft,
                                kitRect(layout::kPeakReadoutLeft));
  lightLeft->forget();
  // The first argument is the clip level and the second the held peak, in the order feedMeters
  // passes them.
  clipLeft->setLevels(1e-8f, 1e-8f);
  clipLeft->setDirty(true);
  frame->addView(clipLeft);
  auto* lightRight = new CBitmap(layout::kClipLightRightBitmap);
  clipRight = new CClipIndicator(kitRect(layout::kClipLightRight), this, kTagClipIndicator, background, lightRight,
                                 kitRect(layout::kPeakReadoutRight));
  lightRight->forget();
  clipRight->setLevels(1e-8f, 1e-8f);
  clipRight->setDirty(true);
  frame->addView(clipRight);

  auto* rocker = new CBitmap(layout::kRockerBitmap);
  // The rocker's tag is the parameter number itself, so its gestures pass the filter in beginEdit
  // and endEdit. The menu and the lights below edit the same parameter under tags of their own and
  // are translated in valueChanged.
  limSatRocker = new CModeRocker(kitRect(layout::kRocker), this, lindrel::kLimSat, layout::kRockerFrameHeight, rocker,
                                 layout::kModeCount, kHorizontal);
  rocker->forget();
  limSatRocker->setValue(edited->parameter(lindrel::kLimSat));
  parameterControls[lindrel::kLimSat] = limSatRocker;
  frame->addView(limSatRocker);

  limSatMenu = new COptionMenu(kitRect(layout::kModeMenu), this, kTagLimSatMenu, background, nullptr, kCheckStyle);
  // The offset into the background equals the control's own position, so the piece of picture
  // drawn behind it is the piece that lies there. The readouts and text fields do the same.
  limSatMenu->setBackOffset(topLeft(layout::kModeMenu));
  limSatMenu->setHoriAlign(kCenterText);
  limSatMenu->setFont(kNormalFontVerySmall);
  limSatMenu->setFontColor(kitColor(lindrel::editor::kTextColor));
  limSatMenu->setBackColor(kitColor(lindrel::editor::kFieldColor));
  limSatMenu->setFrameColor(kitColor(lindrel::editor::kTextColor));
  // Entries must be added in mode order, because valueChanged takes the position of the chosen
  // entry as the mode number.
  for (long i = 0; i < layout::kModeCount; ++i) {
    char entry[32] = "";
    lindrel::formatLimSatMode(static_cast<double>(i), entry);
    limSatMenu->addEntry(entry, i);
  }
  const double mode = edited->parameterValue(lindrel::kLimSat);
  limSatMenu->setValue(static_cast<float>(mode));
  limSatMenu->setCurrent(static_cast<long>(mode));
  frame->addView(limSatMenu);

  auto* lights = new CBitmap(layout::kModeLightsBitmap);
  limSatLights = new CHorizontalSwitch(kitRect(layout::kModeLights), this, kTagLimSatLights, layout::kModeCount,
                                       layout::kModeLightsFrameHeight, layout::kModeCount, lights, CPoint(0, 0));
  lights->forget();
  limSatLights->setValue(lightsFromMode(mode));
  frame->addView(limSatLights);

  auto* reset = new CBitmap(layout::kResetBitmap);
  resetButton = new CDoubleClickButton(kitRect(layout::kReset), this, lindrel::kResetAll, layout::kResetFrameHeight, reset);
  reset->forget();
  resetButton->setValue(0.0f);
  frame->addView(resetButton);

  // Builds one latency readout. The display stores a number and the convert function turns it into
  // text, so showLatency only has to set a new value later.
  const auto latencyReadout = [this](const CRect& area, void (*convert)(float, char*), double shown) {
    auto* display = new CParamDisplay(area, background);
    display->setBackOffset(CPoint(area.left, area.top));
    display->setHoriAlign(kLeftText);
    display->setTextMargin(1);  // the readouts' frame lies just outside them
    display->setFontColor(kitColor(lindrel::editor::kTextColor));
    display->setStringConvert(convert);
    display->setValue(static_cast<float>(shown));
    frame->addView(display);
    return display;
  };
  latencyMsDisplay =
      latencyReadout(kitRect(layout::kLatencyMs), lindrel::editor::formatLatencyMs, edited->processingLatencyMs());
  latencySamplesDisplay = latencyReadout(kitRect(layout::kLatencySamples), lindrel::editor::formatLatencySamples,
                                         edited->processingLatencySamples());
  // Added after the two readouts so that it lies over them. A click on it reaches valueChanged,
  // which reports the latency to the host.
  latencyArea = new CClickArea(kitRect(layout::kLatencyClick), this, kTagLatencyArea);
  frame->addView(latencyArea);

  createButton(lindrel::kPower, kitRect(layout::kPower), layout::kPowerBitmap);
  createButton(lindrel::kFat, kitRect(layout::kFat), layout::kFatBitmap);
  createButton(lindrel::kLeft, kitRect(layout::kLeft), layout::kLeftBitmap);
  createButton(lindrel::kRight, kitRect(layout::kRight), layout::kRightBitmap);

  createKnobWithField(lindrel::kRange, layout::kRangeKnob, layout::kRangeKnobBitmap, 0.8333333f, layout::kRangeFieldTag);
  createKnobWithField(lindrel::kOutput, layout::kOutputKnob, layout::kOutputKnobBitmap, 0.5f, layout::kOutputFieldTag);
}

void EqEditor::createBandControls() {
  for (const layout::Band& band : layout::kBands) {
    createButton(band.switchParameter, kitRect(layout::bandSwitch(band)), band.switchBitmap);
    if (layout::hasTypeButton(band)) createButton(band.typeParameter, kitRect(layout::typeButton(band)), band.typeBitmap);
    for (int k = 0; k < 3; ++k) {
      const layout::BandKnob& knob = band.knobs[k];
      // A negative parameter marks a knob this band does not have. The loop index still goes to
      // bandKnob, so the remaining knobs keep their places.
      if (knob.parameter >= 0)
        createKnobWithField(knob.parameter, layout::bandKnob(band, k), band.knobBitmap, knob.defaultValue, knob.fieldTag,
                            layout::kBandFieldFrameInset);
    }
  }
}

// The button must be in parameterControls before showButton runs, because showButton looks it up
// there and returns without setting anything when the entry is null.
COnOffButton* EqEditor::createButton(long tag, const CRect& area, long bitmapId) {
  auto* bitmap = new CBitmap(bitmapId);
  auto* button = new COnOffButton(area, this, tag, bitmap);
  bitmap->forget();
  parameterControls[static_cast<std::size_t>(tag)] = button;
  showButton(static_cast<int>(tag));
  frame->addView(button);
  return button;
}

// Creates a knob and the text field under it. Both are stored under the parameter number, while
// the field's own tag selects its row in the value field table; the two numbers must not be mixed
// up.
void EqEditor::createKnobWithField(long tag, const layout::Rect& place, long bitmapId, float defaultValue, long fieldTag,
                                   int frameInset) {
  auto* strip = new CBitmap(bitmapId);
  // Square frames, one knob high each.
  auto* knob = new CStripKnob(kitRect(place), this, tag, layout::kKnobFrames, place.height(), strip);
  strip->forget();
  knob->setValue(edited->parameter(static_cast<VstInt32>(tag)));
  // A double click or a Ctrl+click on the knob returns to this value.
  knob->setDefaultValue(defaultValue);
  parameterControls[static_cast<std::size_t>(tag)] = knob;
  frame->addView(knob);

  const lindrel::editor::ValueField* fieldRule = lindrel::editor::findValueField(static_cast<int>(fieldTag));
  const CRect area = kitRect(layout::fieldUnder(place));
  auto* field = new CTextEdit(area, this, fieldTag, nullptr, background, 0);
  field->setBackColor(kitColor(lindrel::editor::kFieldColor));
  field->setFrameColor(kitColor(lindrel::editor::kTextColor));
  field->setFontColor(kitColor(lindrel::editor::kTextColor));
  field->setBackOffset(CPoint(area.left, area.top));
  field->setHoriAlign(kCenterText);
  field->setFont(kNormalFontVerySmall);
  field->setTxtFace(kNormalFace);
  // A clear pixel of field colour between the picture's frame line and the widest text.
  field->setTextMargins(CDrawContext::kTextMargin + frameInset, CDrawContext::kTextMargin);
  if (fieldRule) {
    field->setMin(fieldRule->minimum);
    field->setMax(fieldRule->maximum);
  }
  // Stored before rewriteField is called, which finds the field through this array and would
  // otherwise leave it without text.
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
  // Without a window there is nothing to show, and the next open reads the effect's values afresh.
  // The range test also guards the two arrays, which are indexed by this number further down.
  if (!frame || index < 0 || index >= lindrel::kParameterCount) return;

  // Only the knob branch at the end uses the value passed in; the other branches, and the text
  // fields, read the effect. The effect must therefore have stored the new value before it calls
  // here.
  switch (index) {
    case lindrel::kPower:
    case lindrel::kFat:
      showButton(index);
      showLatency();
      return;
    case lindrel::kLeft:
    case lindrel::kRight:
      showButton(index);
      return;
    case lindrel::kLimSat:
      showLimSat();
      showLatency();
      return;
    case lindrel::kScale: {
      const float legendState = legendStateFromScale(edited->parameterValue(lindrel::kScale));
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
    // Buttons get the state in force from showButton, knobs the raw value. A button has no text
    // field, so rewriteField finds a null entry and returns.
    if (isButtonParameter(index)) showButton(index);
    else if (CControl* control = parameterControls[static_cast<std::size_t>(index)]) control->setValue(value);
    rewriteField(index);
    refreshResponse();
  }
}

// A button is lit exactly when the engine has the switch on (or the second filter type; FAT shows
// the request), so a host's in-between value shows what is in force.
void EqEditor::showButton(int index) {
  CControl* button = parameterControls[static_cast<std::size_t>(index)];
  if (!button) return;
  const double v = edited->parameter(index);
  // Splits the rules by parameter number, so the switches that use switchOn must stay numbered
  // below kLowCutSwitch. By the band rule, 0.5 truncates to 1 and lights the button, while 0.49
  // gives 0.
  const bool bandRule = index >= lindrel::kLowCutSwitch;  // band switches and filter types: trunc(v + 0.5)
  const bool lit = bandRule ? lindrel::bandSwitchOn(v) != 0 : lindrel::switchOn(v);
  button->setValue(lit ? 1.0f : 0.0f);
}

// onEffectSuspend calls this without testing the frame, so the null checks are what make it do
// nothing while the window is closed.
void EqEditor::showLatency() {
  if (latencyMsDisplay) latencyMsDisplay->setValue(static_cast<float>(edited->processingLatencyMs()));
  if (latencySamplesDisplay) latencySamplesDisplay->setValue(static_cast<float>(edited->processingLatencySamples()));
}

// The rocker takes the stored value, while the lights and the menu take the mode derived from it.
// For mode 3 the menu gets 3 and the lights get 3/7 plus the nudge, about 0.42858; without the
// nudge, multiplying back by 7 could fall just below 3 and truncate to 2.
void EqEditor::showLimSat() {
  const float stored = edited->parameter(lindrel::kLimSat);
  if (limSatRocker) limSatRocker->setValue(stored);
  const double mode = edited->parameterValue(lindrel::kLimSat);
  if (limSatLights) limSatLights->setValue(lightsFromMode(mode));
  if (limSatMenu) {
    limSatMenu->setValue(static_cast<float>(mode));
    limSatMenu->setCurrent(static_cast<long>(mode));
  }
}

// The text is made from the effect's derived value and not from what the user typed, so the field
// shows what is in force. The Range colour is picked from that same text.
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

// Restores the display scale, then does the same latency and meter refresh as a suspend.
void EqEditor::onEffectResume() {
  if (responseDisplay) responseDisplay->setScale(static_cast<float>(edited->parameterValue(lindrel::kScale)));
  onEffectSuspend();
}

// Clears only the levels being drawn. The held peaks stay in heldPeaks until feedMeters sees a new
// restart count or the user clicks an indicator.
void EqEditor::resetMeters() {
  for (CClipIndicator* meter : {clipLeft, clipRight}) {
    if (!meter) continue;
    meter->setLevels(0.0f, 0.0f);
    meter->setDirty(true);
  }
}

// ---------------------------------------------------------------- idle and meters

void EqEditor::idle() {
  // The base idle keeps itself out of a gesture's loop; the meters are fed on every call.
  AEffGUIEditor::idle();
  feedMeters();
}

void EqEditor::doIdleStuff() {
  // A step of a control's mouse tracking: the meters keep moving while the user drags.
  AEffGUIEditor::doIdleStuff();
  feedMeters();
}

// Only real parameter numbers go on to the base class. Tags such as those of the menu or the
// legends would otherwise announce an edit of a parameter that does not exist.
void EqEditor::beginEdit(long tag) {
  if (isParameterTag(tag)) AEffGUIEditor::beginEdit(tag);
}

// Uses the same test as beginEdit, so that a start that was passed on also gets its end.
void EqEditor::endEdit(long tag) {
  if (isParameterTag(tag)) AEffGUIEditor::endEdit(tag);
}

// Moves levels from the effect's rings to the two indicators. The read index is copied from the
// effect, handed to the helper by address and written back, so successive calls continue where the
// last one stopped.
void EqEditor::feedMeters() {
  if (!frame) return;
  const int publishIndex = edited->meterPublishIndex();
  int readIndex = edited->meterReadIndex();
  const std::uint32_t restarts = edited->meterRestarts();
  // A changed restart count means that peaks held from before are stale, so the peaks and their
  // hold counts are all cleared before new levels are read.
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
  // Tested only after the read index is stored, so the effect's index stays current even if an
  // indicator is absent.
  if (!clipLeft || !clipRight) return;
  clipLeft->setLevels(static_cast<float>(levels.clipL), static_cast<float>(levels.heldPeakL));
  markMeter(clipLeft);
  clipRight->setLevels(static_cast<float>(levels.clipR), static_cast<float>(levels.heldPeakR));
  markMeter(clipRight);
}

// ---------------------------------------------------------------- editor to effect

void EqEditor::valueChanged(CDrawContext* context, CControl* control) {
  const long tag = control->getTag();
  // These tags are parameter numbers and the control's value is already normalised, so it is sent
  // unchanged. The knob's text field and the curves are not touched here; setParameter updates
  // those.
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
      // The legend's state 0, 1 or 2 becomes 0, 0.5 or 1.0 for the Scale parameter. The clicked
      // legend is redrawn at once, and the other is given the same state so the pair never
      // disagrees.
      const float state = control->getValue();
      edited->automateParameter(lindrel::kScale, state * 0.5f);
      control->update(context);
      CCycleSwitch* other = tag == kTagScaleLegendLeft ? scaleLegendRight : scaleLegendLeft;
      if (other) other->setValue(state);
      return;
    }
    case kTagClipIndicator: {
      // Both indicators share one tag, so a click on either clears both latches, even if only one
      // is set. The held peaks are zeroed in any case, but their hold counts keep running.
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
      // A negative result means that nothing was chosen. Each of the eight modes takes an eighth
      // of the range, so entry 3 sends 0.375 and the last entry sends 0.875, not 1.0.
      if (chosen >= 0) edited->automateParameter(lindrel::kLimSat, static_cast<float>(chosen) * 0.125f);
      return;
    }
    case kTagLimSatLights:
      // The lights run from 0 to 1 in seven steps, while the parameter has a step of an eighth;
      // 0.875 is 7/8 and converts one to the other. Light 3 gives 3/7 x 0.875 = 0.375, the value
      // the menu sends, and the nudge keeps rounding from dropping it into mode 2.
      edited->automateParameter(lindrel::kLimSat, control->getValue() * 0.875f + kPositionNudge);
      return;
    default:
      // Only createKnobWithField hands out tags in this range, and it gives them to text edits,
      // which is what makes the cast valid.
      if (tag >= lindrel::editor::kFirstValueFieldTag && tag <= lindrel::editor::kLastValueFieldTag)
        typedEntry(context, static_cast<CTextEdit*>(control));
      return;
  }
}

// Takes a finished text entry to the effect and then to the knob above the field. For example, 30
// typed as a band gain is limited to 24 and sends 1.0, which turns the knob to its end.
void EqEditor::typedEntry(CDrawContext* context, CTextEdit* field) {
  const lindrel::editor::ValueField* fieldRule = lindrel::editor::findValueField(static_cast<int>(field->getTag()));
  if (!fieldRule) return;
  // The text is read before the effect is told, because a setParameter call in answer rewrites
  // this same field.
  const float v = lindrel::editor::normalisedFromText(*fieldRule, field->getText());
  edited->automateParameter(fieldRule->parameter, v);
  if (CControl* knob = parameterControls[static_cast<std::size_t>(fieldRule->parameter)]) {
    knob->setValue(v);
    // Marking the knob and the field explicitly means the redraw does not depend on whether the
    // typed number changed the value.
    knob->setDirty(true);
    knob->update(context);
  }
  field->setDirty(true);
  field->update(context);
}
