/*
 * Checks the clip light's state and the peak readout's text and colour without any window. Feeds
 * and latch clears are played in sequence on one light, so each expected look depends on the steps
 * before it.
 */
#include "clip_light.h"

#include <gtest/gtest.h>

namespace lindrel::editor {
namespace {

TEST(ClipLight, LooksFollowTheFeedsAndTheLatch) {
  ClipLight light;
  light.setLevels(1e-8f, 1e-8f);
  EXPECT_EQ(light.look(), ClipLook::Off);

  struct Step {
    float level;
    bool clear;
    ClipLook expected;
  };
  // The steps 0.49 and 0.5 pin the lighting threshold: the first leaves the latched look, the
  // second counts as clipping. After the clear, 0.3 stays Off because no latch is left.
  const Step steps[] = {
      {0.2f, false, ClipLook::Off},           {1.0f, false, ClipLook::ClippingNow},
      {1.0f, false, ClipLook::ClippingNow},   {0.0f, false, ClipLook::ClippedEarlier},
      {0.0f, false, ClipLook::ClippedEarlier}, {0.49f, false, ClipLook::ClippedEarlier},
      {0.5f, false, ClipLook::ClippingNow},   {0.0f, false, ClipLook::ClippedEarlier},
      {0.0f, true, ClipLook::Off},            {0.3f, false, ClipLook::Off},
      {9.0f, false, ClipLook::ClippingNow},
  };
  int n = 0;
  for (const Step& s : steps) {
    if (s.clear) {
      EXPECT_TRUE(light.isLatched());
      light.clearLatch();
    } else {
      light.setLevels(s.level, 0.0f);
    }
    EXPECT_EQ(light.look(), s.expected) << "step " << n++;
  }
  EXPECT_FLOAT_EQ(light.ledState, 4.0f);  // limited to 4
}

TEST(ClipLight, SuspendFeedOfZeroKeepsTheLatchAndTracksThePeak) {
  ClipLight light;
  light.setLevels(1.0f, 1.0f);
  light.setLevels(0.0f, 0.0f);
  // The peak fell from 1 to 0, which counts as a change; the second zero feed repeats it and does
  // not.
  EXPECT_TRUE(light.isLatched());
  EXPECT_TRUE(light.peakChanged());
  light.setLevels(0.0f, 0.0f);
  EXPECT_FALSE(light.peakChanged());
}

TEST(ClipLight, ReadoutTexts) {
  // A peak of 1e-6 is -120 dB and already reads as minus infinity, while 2e-6 still gets a number.
  // 0.999 is about -0.009 dB, which rounds to -0.01.
  const struct {
    double peak;
    const char* text;
  } cases[] = {{0.5, "-6.02dB"}, {1.0, "0.00dB"}, {4.0, "12.04dB"}, {0.0, "-oodB"}, {1e-6, "-oodB"},
               {2e-6, "-113.98dB"}, {0.999, "-0.01dB"}};
  for (const auto& c : cases) EXPECT_EQ(peakReadoutText(c.peak), c.text) << c.peak;
  EXPECT_EQ(peakReadoutColor(1.0), kPeakOverColor);
  EXPECT_EQ(peakReadoutColor(0.999), kTextColor);
}

}  // namespace
}  // namespace lindrel::editor
