// Opening, closing and opening again; the effect's suspend and resume hooks; the latency
// readouts; the meters fed on every idle call.
#include <gtest/gtest.h>

#include <cstring>

#include "clip_indicator.h"
#include "editor_fixture.h"
#include "latency_text.h"
#include "response_display.h"

namespace editor_testing {
namespace {

class Lifecycle : public ::testing::Test, protected EditorFixture {
protected:
  CClipIndicator& clip(int channel) { return *static_cast<CClipIndicator*>(frame().getView(3 + channel)); }
  std::string readout(int which) {
    auto* display = static_cast<CParamDisplay*>(frame().getView(9 + which));
    char text[256] = {};
    (which == 0 ? lindrel::editor::formatLatencyMs : lindrel::editor::formatLatencySamples)(display->getValue(), text);
    return text;
  }
  kit::PixelBuffer shownPicture() {
    idle();
    return person().screen();
  }
  // One block's meter entry, recorded and published as the audio path does at a block's end.
  void processBlock(double peakLeft, double peakRight) {
    lindrel::Equaliser& eq = effect->getEqualiser();
    const int at = eq.meterWriteIndex.load() & 255;
    eq.peakHistoryL[at] = peakLeft;
    eq.peakHistoryR[at] = peakRight;
    eq.clipHistoryL[at] = peakLeft >= 1.0 ? 1.0 : 0.0;
    eq.clipHistoryR[at] = peakRight >= 1.0 ? 1.0 : 0.0;
    eq.meterWriteIndex.store((at + 1) & 255);
    eq.meterPublishIndex.store((eq.meterPublishIndex.load() + 1) & 255);
  }
};

TEST_F(Lifecycle, OpenCloseOpenGivesTheSameWindow) {
  effect->setProgram(5);
  open();
  const kit::PixelBuffer first = shownPicture();
  ASSERT_EQ(first.width, 640);
  ASSERT_EQ(first.height, 437);
  // Moved on the way out: the next window reads the parameters, not the old controls.
  control(13)->setValue(0.0f);
  close();
  EXPECT_FALSE(editor().isOpen());
  EXPECT_EQ(editor().getFrame(), nullptr);
  effect->setParameter(17, effect->getParameter(17));  // a write while closed is harmless
  idle();

  open();
  EXPECT_EQ(control(13)->getValue(), effect->getParameter(13));
  const kit::PixelBuffer second = shownPicture();
  ASSERT_EQ(second.pixels.size(), first.pixels.size());
  long differing = 0;
  for (std::size_t i = 0; i < first.pixels.size(); ++i) differing += first.pixels[i] != second.pixels[i];
  EXPECT_EQ(differing, 0);
  // Not a blank picture: the background and the controls are on it.
  long distinct = 0;
  for (std::size_t i = 1; i < first.pixels.size(); ++i) distinct += first.pixels[i] != first.pixels[i - 1];
  EXPECT_GT(distinct, 10000);
}

TEST_F(Lifecycle, LatencyReadouts) {
  open();
  effect->setProgram(3);  // Power on, VintLim, oversampling: 126 samples at 44100 Hz
  EXPECT_EQ(readout(0), "2.9ms");
  EXPECT_EQ(readout(1), "126smps");
  effect->setParameter(0, 0.0f);
  EXPECT_EQ(readout(0), "0ms");
  EXPECT_EQ(readout(1), "0smps");
}

TEST_F(Lifecycle, IdleFeedsTheMetersFromTheRings) {
  open();
  effect->resume();
  idle();
  processBlock(1.0f, 0.5f);
  idle();  // collects the block
  idle();  // draws it
  EXPECT_EQ(clip(0).getLight().look(), lindrel::editor::ClipLook::ClippingNow);
  EXPECT_EQ(clip(1).getLight().look(), lindrel::editor::ClipLook::Off);
  EXPECT_NEAR(editor().peakHold().heldPeakR, 0.5, 1e-6);
  EXPECT_NEAR(clip(1).getLight().currentPeak, 0.5, 1e-6);
  EXPECT_TRUE(clip(0).isDirty()) << "marked again for the next idle's redraw";
  // A quiet block: clipped earlier, kept until clicked.
  processBlock(0.1f, 0.1f);
  idle();
  processBlock(0.1f, 0.1f);
  idle();
  EXPECT_TRUE(clip(0).isLatched());
}

TEST_F(Lifecycle, SuspendAndResumeHooks) {
  open();
  effect->resume();
  processBlock(1.0f, 1.0f);
  idle();
  ASSERT_EQ(clip(0).getLight().look(), lindrel::editor::ClipLook::ClippingNow);
  idle();

  effect->setParameter(36, 1.0f);
  static_cast<CResponseDisplay*>(frame().getView(0))->setScale(0.25f);  // as if out of step
  effect->suspend();
  // A clipping meter shows clipped earlier, the readouts "-oodB" once drawn.
  EXPECT_TRUE(clip(0).isLatched());
  EXPECT_TRUE(clip(1).isDirty());
  EXPECT_EQ(clip(1).getLight().currentPeak, 0.0);
  EXPECT_EQ(static_cast<CResponseDisplay*>(frame().getView(0))->getScale(), 0.25f);
  effect->resume();
  EXPECT_FLOAT_EQ(static_cast<CResponseDisplay*>(frame().getView(0))->getScale(),
                  static_cast<float>(effect->getParameterValue(36)));
  EXPECT_TRUE(clip(0).isLatched());
  EXPECT_EQ(readout(1), std::to_string(effect->latencySamples()) + "smps");

  // With the window closed the hooks have nothing to touch.
  close();
  effect->suspend();
  effect->resume();
}

TEST_F(Lifecycle, KnobModeStaysUntilTheHostChangesIt) {
  open();
  EXPECT_EQ(frame().getKnobMode(), kLinearMode);
  EXPECT_EQ(effect->dispatcher(effSetEditKnobMode, 0, kCircularMode, nullptr, 0.0f), 1);
  EXPECT_EQ(frame().getKnobMode(), kCircularMode);
}

TEST_F(Lifecycle, DrawnEditorBaseCalls) {
  // Closed: the calls have no frame to go to and say so.
  EXPECT_EQ(effect->dispatcher(effEditKeyDown, 0, kVKeyUp, nullptr, 0.0f), 0);
  EXPECT_FALSE(editor().onWheel(1.0f));
  open();
  // Keys and the wheel go to the control under the pointer: the Middle Gain knob.
  person().hover(CPoint(302, 319));
  const float before = effect->getParameter(23);
  EXPECT_EQ(effect->dispatcher(effEditKeyDown, 0, kVKeyUp, nullptr, 0.0f), 1);
  EXPECT_GT(effect->getParameter(23), before);
  EXPECT_TRUE(editor().onWheel(-1.0f));
  // A gesture lets the host idle: the frame's idle work asks the host.
  hostCalls().clear();
  person().begin(CPoint(302, 319)).moveBy(0, -5).release();
  person().run();
  EXPECT_GT(countOf(audioMasterIdle), 0);
}

}  // namespace
}  // namespace editor_testing
