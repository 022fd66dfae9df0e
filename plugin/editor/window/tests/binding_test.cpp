// Both ways between the window and the effect: parameter changes from any source move the
// controls, and what the person does becomes automated parameter changes the host hears.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "clip_indicator.h"
#include "cycle_switch.h"
#include "editor_fixture.h"
#include "response_display.h"

namespace editor_testing {
namespace {

class Binding : public ::testing::Test, protected EditorFixture {
protected:
  void SetUp() override {
    open();
    idle();  // everything drawn once: from here on only what a change marks is dirty
    hostCalls().clear();
  }
  CResponseDisplay& display() { return *static_cast<CResponseDisplay*>(frame().getView(0)); }
  CParamDisplay& latencyMs() { return *static_cast<CParamDisplay*>(frame().getView(9)); }
  CParamDisplay& latencySamples() { return *static_cast<CParamDisplay*>(frame().getView(10)); }
  std::string displayOf(VstInt32 index) {
    char text[64] = {};
    effect->getParameterDisplay(index, text);
    return text;
  }
};

// ---------------------------------------------------------------- effect to editor

TEST_F(Binding, KnobParametersMoveTheKnobRewriteTheFieldAndRefreshTheCurves) {
  const struct {
    VstInt32 index;
    long fieldTag;
    float value;
  } rows[] = {{5, 47, 0.1f}, {7, 48, 0.9f}, {9, 49, 0.3f}, {14, 52, 0.7f}, {19, 56, 0.2f}, {29, 63, 0.6f}, {34, 67, 0.45f}};
  for (const auto& row : rows) {
    idle();
    effect->setParameter(row.index, row.value);
    EXPECT_EQ(control(row.index)->getValue(), row.value) << row.index;
    EXPECT_TRUE(control(row.index)->isDirty()) << row.index;
    EXPECT_EQ(field(row.fieldTag)->getText(), displayOf(row.index)) << row.index;
    EXPECT_TRUE(display().isDirty()) << row.index;
  }
}

TEST_F(Binding, SwitchesAndGlobalButtons) {
  const struct {
    VstInt32 index;
    bool refreshesCurves;
    bool showsLatency;
  } rows[] = {// FAT suspends and resumes the effect, whose resume applies the band switches again.
              {0, false, true}, {2, false, false}, {3, false, false}, {4, true, true}, {8, true, false},
              {11, true, false}, {24, true, false}, {35, true, false}};
  for (const auto& row : rows) {
    effect->setParameter(row.index, 1.0f);
    idle();
    effect->setParameter(row.index, 0.0f);
    EXPECT_EQ(control(row.index)->getValue(), 0.0f) << row.index;
    EXPECT_EQ(display().isDirty(), row.refreshesCurves) << row.index;
    effect->setParameter(row.index, 1.0f);
  }
  // FAT on with Power on: 64 samples of oversampling latency, read again at the change.
  effect->setParameter(0, 1.0f);
  effect->setParameter(4, 1.0f);
  EXPECT_EQ(latencySamples().getValue(), static_cast<float>(effect->latencySamples()));
  EXPECT_GE(latencySamples().getValue(), 64.0f);
  effect->setParameter(0, 0.0f);
  EXPECT_EQ(latencySamples().getValue(), 0.0f);
  EXPECT_EQ(latencyMs().getValue(), 0.0f);
}

TEST_F(Binding, LimSatMovesRockerLightsMenuAndLatency) {
  effect->setParameter(0, 1.0f);
  effect->setParameter(6, 0.125f);  // VintLim: lookahead latency
  EXPECT_EQ(control(6)->getValue(), 0.125f);
  EXPECT_NEAR(control(46)->getValue(), 0.125f * 8.0f / 7.0f, 1e-5f);
  EXPECT_EQ(static_cast<COptionMenu*>(control(45))->getCurrent(), 1);
  EXPECT_EQ(control(45)->getValue(), 1.0f);
  EXPECT_GT(latencySamples().getValue(), 0.0f);
  effect->setParameter(6, 1.0f);  // stored limited to 0.875: the controls show the stored mode
  EXPECT_EQ(control(6)->getValue(), 0.875f);
  EXPECT_EQ(static_cast<COptionMenu*>(control(45))->getCurrent(), 7);
  EXPECT_EQ(latencySamples().getValue(), static_cast<float>(effect->latencySamples()));
}

TEST_F(Binding, ScaleSetsBothLegendsAndTheDisplaysScale) {
  effect->setParameter(36, 0.5f);
  EXPECT_EQ(control(39)->getValue(), 1.0f);
  EXPECT_EQ(control(40)->getValue(), 1.0f);
  EXPECT_FLOAT_EQ(display().getScale(), static_cast<float>(effect->getParameterValue(36)));
  EXPECT_TRUE(display().isDirty());
  effect->setParameter(36, 1.0f);
  EXPECT_EQ(control(39)->getValue(), 2.0f);
}

TEST_F(Binding, RangeFieldColourFollowsItsText) {
  const struct {
    float value;
    const char* text;
    CColor colour;
  } rows[] = {{0.8333333f, "100%", CColor{0, 175, 0, 255}},
              {0.1666667f, "-100%", CColor{55, 55, 220, 255}},
              {0.5f, "0%", CColor{180, 0, 0, 255}},
              {0.6f, "30%", CColor{90, 90, 100, 255}}};
  for (const auto& row : rows) {
    effect->setParameter(5, row.value);
    EXPECT_STREQ(field(47)->getText(), row.text);
    EXPECT_EQ(field(47)->getFontColor(), row.colour) << row.text;
  }
}

TEST_F(Binding, ParameterWritesWhileClosedChangeNothingAndTheNextOpenReadsThemAll) {
  close();
  effect->setParameter(17, 0.9f);
  effect->setParameter(0, 0.0f);
  effect->setParameter(36, 0.0f);
  open();
  EXPECT_EQ(control(17)->getValue(), 0.9f);
  EXPECT_EQ(field(54)->getText(), displayOf(17));
  EXPECT_EQ(control(0)->getValue(), 0.0f);
  EXPECT_EQ(control(39)->getValue(), 0.0f);
}

// A host write of ResetAll resets once, with the window open or closed.
TEST_F(Binding, ResetAllWriteResetsOnceOpenOrClosed) {
  for (bool windowOpen : {true, false}) {
    if (!windowOpen) close();
    effect->setParameter(16, 1.0f);
    effect->setParameter(17, 0.9f);
    effect->setParameter(5, 0.2f);
    effect->resets = 0;
    hostCalls().clear();
    effect->setParameter(1, 1.0f);
    EXPECT_EQ(effect->resets, 1) << (windowOpen ? "open" : "closed");
    EXPECT_EQ(effect->getParameter(17), 0.5f);
    EXPECT_EQ(effect->getParameter(5), 0.8333333f);
    EXPECT_EQ(effect->getParameter(16), 1.0f);  // band switches stay
    EXPECT_EQ(countOf(audioMasterAutomate), 0);
    if (windowOpen) {
      EXPECT_EQ(control(17)->getValue(), 0.5f);
    }
  }
}

// ---------------------------------------------------------------- editor to effect

TEST_F(Binding, ClickedButtonsBecomeAutomatedChanges) {
  const struct {
    long tag;
    CPoint at;
  } rows[] = {{0, {59, 389}}, {4, {100, 389}}, {2, {240, 389}}, {3, {403, 389}}, {20, {321, 191}}, {11, {59, 321}}};
  for (const auto& row : rows) {
    const float before = effect->getParameter(static_cast<VstInt32>(row.tag));
    hostCalls().clear();
    person().press(row.at);
    const float after = before < 0.5f ? 1.0f : 0.0f;
    EXPECT_EQ(effect->getParameter(static_cast<VstInt32>(row.tag)), after) << row.tag;
    EXPECT_EQ(automatedValues(static_cast<VstInt32>(row.tag)), std::vector<float>{after}) << row.tag;
    EXPECT_FALSE(control(row.tag)->isDirty()) << "redrawn at once: " << row.tag;
  }
}

TEST_F(Binding, KnobDragIsOneGestureOfAutomatedChanges) {
  const float before = effect->getParameter(21);  // Middle Freq knob at (285, 220)
  person().begin(CPoint(302, 237)).moveBy(0, -10).moveBy(0, -10).release();
  person().run();
  const float after = effect->getParameter(21);
  EXPECT_GT(after, before);
  ASSERT_FALSE(hostCalls().empty());
  EXPECT_EQ(hostCalls().front().opcode, audioMasterBeginEdit);
  EXPECT_EQ(hostCalls().front().index, 21);
  std::vector<VstInt32> opcodes;
  for (const HostCall& call : hostCalls()) opcodes.push_back(call.opcode);
  EXPECT_EQ(opcodes.back(), audioMasterEndEdit);
  const std::vector<float> sent = automatedValues(21);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), after);
  EXPECT_EQ(field(57)->getText(), displayOf(21));
}

TEST_F(Binding, ScaleLegendClickStepsBothLegends) {
  effect->setParameter(36, 0.0f);
  person().press(CPoint(130, 100));
  EXPECT_EQ(automatedValues(36), std::vector<float>{0.5f});
  EXPECT_EQ(control(39)->getValue(), 1.0f);
  EXPECT_EQ(control(40)->getValue(), 1.0f);
  person().press(CPoint(505, 100));
  EXPECT_EQ(effect->getParameter(36), 1.0f);
  EXPECT_EQ(control(39)->getValue(), 2.0f);
}

TEST_F(Binding, LimSatMenuAndLights) {
  const long modeBefore = static_cast<long>(effect->getParameterValue(6));
  person().answerMenu(7);
  person().press(CPoint(320, 405));
  EXPECT_EQ(automatedValues(6), std::vector<float>{0.875f});
  EXPECT_EQ(effect->getParameterValue(6), 7.0);
  EXPECT_GT(control(46)->getValue(), 1.0f);  // the lights show their last position
  ASSERT_EQ(person().menuRequests().size(), 1u);
  EXPECT_EQ(person().menuRequests()[0].checkedIndex, modeBefore);

  hostCalls().clear();
  person().press(CPoint(297, 414));  // first of the eight positions
  ASSERT_EQ(automatedValues(6).size(), 1u);
  EXPECT_NEAR(automatedValues(6)[0], 0.00001f, 1e-7f);
  EXPECT_EQ(effect->getParameterValue(6), 0.0);
}

TEST_F(Binding, ResetDoubleClickResetsOnPressAndRelease) {
  effect->setParameter(17, 0.9f);
  effect->resets = 0;
  person().press(CPoint(500, 388));
  person().advance(100);
  person().press(CPoint(500, 388));
  EXPECT_EQ(effect->resets, 2);
  EXPECT_EQ(effect->getParameter(17), 0.5f);
}

TEST_F(Binding, LatencyClickReportsTheLatencyAgain) {
  effect->setParameter(0, 1.0f);
  effect->setParameter(4, 1.0f);
  effect->getAeffect()->initialDelay = 0;
  hostCalls().clear();
  person().press(CPoint(140, 390));
  EXPECT_EQ(effect->getAeffect()->initialDelay, effect->latencySamples());
  EXPECT_EQ(countOf(audioMasterIOChanged), 1);
}

TEST_F(Binding, TypedEntryIsSentAndShownInItsOwnForm) {
  const struct {
    long fieldTag;
    CPoint at;
    const char* typed;
    VstInt32 parameter;
    const char* shown;
  } rows[] = {
      {49, {57, 261}, "440", 9, "440Hz"},
      {49, {57, 261}, "2.5k", 9, "2.50kHz"},
      {47, {564, 136}, "200", 5, "150%"},
      {47, {564, 136}, "abc", 5, "0%"},
      {53, {139, 343}, "-3,5", 15, "-3.50dB"},
  };
  for (const auto& row : rows) {
    hostCalls().clear();
    person().answerText(std::string(row.typed));
    person().press(row.at);
    ASSERT_EQ(automatedValues(row.parameter).size(), 1u) << row.typed;
    EXPECT_STREQ(field(row.fieldTag)->getText(), row.shown) << row.typed;
    EXPECT_EQ(control(row.parameter)->getValue(), effect->getParameter(row.parameter)) << row.typed;
    EXPECT_FALSE(control(row.parameter)->isDirty()) << "knob redrawn at once: " << row.typed;
  }
}

// Focusing a frequency field and leaving it hands back the text it showed: nothing is sent and
// the band keeps its frequency.
TEST_F(Binding, LeavingAFieldUnchangedSendsNothing) {
  const struct {
    long fieldTag;
    VstInt32 parameter;
  } rows[] = {{60, 25}, {63, 29}, {66, 33}, {49, 9}, {48, 7}};
  for (const auto& row : rows) {
    const float before = effect->getParameter(row.parameter);
    const std::string shown = field(row.fieldTag)->getText();
    hostCalls().clear();
    person().answerText(shown);
    CRect area;
    field(row.fieldTag)->getViewSize(area);
    person().press(CPoint(area.left + 5, area.top + 5));
    EXPECT_EQ(countOf(audioMasterAutomate), 0) << shown;
    EXPECT_EQ(effect->getParameter(row.parameter), before) << shown;
    EXPECT_EQ(field(row.fieldTag)->getText(), shown);
  }
}

// A host may write any value; the switch-like controls show the state the engine uses.
TEST_F(Binding, InBetweenHostValuesShowTheStateInForce) {
  const struct {
    VstInt32 index;
    float value;
    long tag;  // the control looked at
    float shown;
  } rows[] = {
      {20, 0.3f, 20, 0.0f}, {20, 0.5f, 20, 1.0f}, {32, 0.49f, 32, 0.0f}, {11, 0.6f, 11, 1.0f}, {35, 0.2f, 35, 0.0f},
      {0, 0.3f, 0, 0.0f},   {2, 0.7f, 2, 1.0f},   {4, 0.45f, 4, 0.0f},
      {36, 0.3f, kTagScaleLegendLeft, 1.0f},     {36, 0.3f, kTagScaleLegendRight, 1.0f},
      {36, 0.005f, kTagScaleLegendLeft, 0.0f},   {36, 0.1f, kTagScaleLegendLeft, 1.0f},
      {36, 0.6f, kTagScaleLegendRight, 2.0f},
  };
  for (const auto& row : rows) {
    effect->setParameter(row.index, row.value);
    EXPECT_EQ(control(row.tag)->getValue(), row.shown) << row.index << " at " << row.value;
  }
  // LimSat 0.37 is mode 2 (trunc(8v)); the position lights show the third light, not the nearest to 0.37 x 8/7.
  effect->setParameter(6, 0.37f);
  EXPECT_NEAR(control(kTagLimSatLights)->getValue() * 7.0f, 2.0f, 1e-3f);
}

// The position lights and the Scale legends edit no parameter of their own tag: the host hears the
// LimSat and Scale changes, but no edit gesture for 39, 40 or 46.
TEST_F(Binding, ControlsWithTheEditorsOwnTagsSendNoEditGestures) {
  person().press(CPoint(330, 414));  // a position light
  person().press(CPoint(130, 100));  // the left Scale legend
  EXPECT_FALSE(automatedValues(6).empty());
  EXPECT_FALSE(automatedValues(36).empty());
  for (const HostCall& call : hostCalls())
    EXPECT_TRUE(call.opcode != audioMasterBeginEdit && call.opcode != audioMasterEndEdit)
        << "edit gesture for " << call.index;
}

// The user rides the Output knob while the music clips: the meters are fed at every step of the
// drag, not only once the mouse is let go.
TEST_F(Binding, MetersAreFedWhileAKnobIsDragged) {
  effect->dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);
  std::vector<float> loud(64, 1.5f);
  std::vector<float> copy = loud;
  float* inputs[] = {loud.data(), copy.data()};
  std::vector<float> outL(64), outR(64);
  float* outputs[] = {outL.data(), outR.data()};
  for (int block = 0; block < 8; ++block) effect->processReplacing(inputs, outputs, 64);  // past the latency
  auto* left = static_cast<CClipIndicator*>(frame().getView(3));
  ASSERT_EQ(left->getLight().look(), lindrel::editor::ClipLook::Off);
  const std::uint32_t lightBefore = person().screen().at(265, 388);

  person().begin(CPoint(581, 387)).moveBy(0, -5).moveBy(0, -5).release();
  person().run();  // the whole drag, with no host idle meanwhile
  EXPECT_NE(left->getLight().look(), lindrel::editor::ClipLook::Off);
  EXPECT_NE(person().screen().at(265, 388), lightBefore) << "the light is drawn during the drag";
}

TEST_F(Binding, ClipClickClearsBothLatchesAndRestartsTheHeldPeaks) {
  auto* left = static_cast<CClipIndicator*>(frame().getView(3));
  auto* right = static_cast<CClipIndicator*>(frame().getView(4));
  lindrel::editor::PeakHold& hold = editor().peakHold();
  left->setLevels(1.0f, 1.0f);
  left->setLevels(0.0f, 1.0f);  // clipped earlier
  ASSERT_TRUE(left->isLatched());
  right->setLevels(1.0f, 1.0f);  // clipping now
  hold.heldPeakL = hold.heldPeakR = 0.7;
  person().press(CPoint(374, 388));
  EXPECT_FALSE(left->isLatched());
  EXPECT_EQ(left->getLight().look(), lindrel::editor::ClipLook::Off);
  EXPECT_EQ(right->getLight().look(), lindrel::editor::ClipLook::Off);
  EXPECT_EQ(hold.heldPeakL, 0.0);
  EXPECT_EQ(hold.heldPeakR, 0.0);

  // Neither latched: the lights stay, the held peaks restart all the same.
  right->setLevels(1.0f, 1.0f);
  hold.heldPeakL = 0.3;
  person().press(CPoint(265, 388));
  EXPECT_EQ(right->getLight().look(), lindrel::editor::ClipLook::ClippingNow);
  EXPECT_EQ(hold.heldPeakL, 0.0);
}

}  // namespace
}  // namespace editor_testing
