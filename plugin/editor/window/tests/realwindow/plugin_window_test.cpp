// The built plug-in's editor in a real window: opened through the dispatcher in a host's
// top-level window, seen in pictures of the screen and driven by real input, with a host
// callback that records what the plug-in tells its host.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/bmp_decoder.h"
#include "panel_layout.h"
#include "plugin_library.h"
#include "realwindow/harness.h"
#include "../widest_text.h"

namespace {

using namespace std::chrono_literals;
using realwindow::Point;

struct HostCall {
  VstInt32 opcode;
  VstInt32 index;
  float opt;
};

std::mutex callsLock;
std::vector<HostCall> calls;

VstIntPtr VSTCALLBACK recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
  std::lock_guard<std::mutex> lock(callsLock);
  calls.push_back({opcode, index, opt});
  return opcode == audioMasterVersion ? 2400 : 0;
}

std::vector<HostCall> heard(VstInt32 opcode, VstInt32 index) {
  std::lock_guard<std::mutex> lock(callsLock);
  std::vector<HostCall> found;
  for (const HostCall& call : calls)
    if (call.opcode == opcode && call.index == index) found.push_back(call);
  return found;
}

// The build's paths are Unix ones; a Windows program under Wine reaches them on drive Z:.
std::string nativePath(std::string path) {
#ifdef _WIN32
  if (!path.empty() && path[0] == '/') {
    for (char& c : path)
      if (c == '/') c = '\\';
    path = "Z:" + path;
  }
#endif
  return path;
}

kit::DecodedImage backgroundPicture() {
  std::ifstream file(nativePath(LINDREL_BACKGROUND_BMP), std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return kit::decodeBmp(bytes);
}

// Points of the layout, window coordinates.
constexpr Point kMiddleSwitch{321, 191};
constexpr Point kMiddleGainKnob{302, 319};
constexpr int kMiddleSwitchIndex = 20;
constexpr int kMiddleGainIndex = 23;

class PluginWindow : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(library.loaded()) << library.error();
    auto entry = library.entry("VSTPluginMain");
    ASSERT_NE(entry, nullptr);
    effect = entry(recordingHost);
    ASSERT_NE(effect, nullptr);
    dispatch(effOpen);
    ASSERT_TRUE(effect->flags & effFlagsHasEditor);
    ERect* rect = nullptr;
    ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    host = std::make_unique<realwindow::HostWindow>(width, height, "Orvik Lindrel");
    ASSERT_TRUE(host->isOpen());
    openEditor();
  }

  void TearDown() override {
    person.join();
    if (effect) {
      dispatch(effEditClose);
      dispatch(effClose);
    }
    host.reset();
  }

  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  // What a host's editor timer does.
  void idle() {
    dispatch(effEditIdle);
    dispatch(effIdle);
  }
  void openEditor() {
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, host->parentPointer()), 1);
    settle();
  }
  // Idles until the editor's window has painted and stays the same from one idle to the next.
  void settle() { EXPECT_TRUE(host->runUntilPainted([this] { idle(); })) << "the editor did not finish painting"; }
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = realwindow::kWindowSystemPatience) {
    return host->runUntil(done, timeout, [this] { idle(); }, 40);
  }
  void act(std::function<bool(realwindow::Input&)> steps) { person.act(std::move(steps)); }
  void finish() {
    runUntil([this] { return person.done(); });
    EXPECT_EQ(person.join(), "") << "input step failed";
  }
  Point at(Point p) const { return host->toScreen(p.x, p.y); }
  float parameter(int index) { return effect->getParameter(effect, index); }

  PluginLibrary library{nativePath(LINDREL_PLUGIN_FILE)};
  AEffect* effect = nullptr;
  int width = 0;
  int height = 0;
  std::unique_ptr<realwindow::HostWindow> host;
  realwindow::Person person;
};

TEST_F(PluginWindow, OpensAtItsRectangleOverTheBackground) {
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 437);
  const realwindow::Size child = host->childSize();
  EXPECT_EQ(child.width, 640);
  EXPECT_EQ(child.height, 437);

  const kit::PixelBuffer picture = host->picture();
  realwindow::savePicture(picture, "editor-opened.png");
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 437);
  // Where no control lies the window shows the background picture itself.
  const kit::DecodedImage background = backgroundPicture();
  ASSERT_EQ(background.width, 640);
  for (const Point p : {Point{2, 2}, Point{637, 2}, Point{2, 434}, Point{637, 434}, Point{320, 20}, Point{600, 160}})
    EXPECT_EQ(picture.at(p.x, p.y), background.at(p.x, p.y) & 0xFFFFFFu) << "at " << p.x << "," << p.y;
  // And the controls lie over it: the window is not just the background.
  long differing = 0;
  for (int y = 0; y < 437; ++y)
    for (int x = 0; x < 640; ++x) differing += picture.at(x, y) != (background.at(x, y) & 0xFFFFFFu);
  EXPECT_GT(differing, 2000);
}

TEST_F(PluginWindow, ClickAndDragEditParametersThatTheHostHears) {
  const float switchBefore = parameter(kMiddleSwitchIndex);
  act([this](realwindow::Input& in) { return in.click(at(kMiddleSwitch)); });
  EXPECT_TRUE(runUntil([&] { return parameter(kMiddleSwitchIndex) != switchBefore; })) << "the click did not reach the switch";
  finish();
  const float switchAfter = switchBefore < 0.5f ? 1.0f : 0.0f;
  EXPECT_EQ(parameter(kMiddleSwitchIndex), switchAfter);
  const std::vector<HostCall> switchEdits = heard(audioMasterAutomate, kMiddleSwitchIndex);
  ASSERT_EQ(switchEdits.size(), 1u);
  EXPECT_EQ(switchEdits[0].opt, switchAfter);

  settle();
  const kit::PixelBuffer before = host->picture();
  const float gainBefore = parameter(kMiddleGainIndex);
  act([this](realwindow::Input& in) {
    return in.drag(at(kMiddleGainKnob), at(Point{kMiddleGainKnob.x, kMiddleGainKnob.y - 40}), 8);
  });
  finish();
  settle();
  EXPECT_GT(parameter(kMiddleGainIndex), gainBefore) << "dragged up, the gain rises";
  EXPECT_EQ(heard(audioMasterBeginEdit, kMiddleGainIndex).size(), 1u);
  EXPECT_EQ(heard(audioMasterEndEdit, kMiddleGainIndex).size(), 1u);
  const std::vector<HostCall> gainEdits = heard(audioMasterAutomate, kMiddleGainIndex);
  ASSERT_FALSE(gainEdits.empty());
  EXPECT_EQ(gainEdits.back().opt, parameter(kMiddleGainIndex));

  const kit::PixelBuffer after = host->picture();
  realwindow::savePicture(after, "editor-edited.png");
  int knobPixels = 0;
  for (int y = 302; y < 337; ++y)
    for (int x = 285; x < 320; ++x) knobPixels += before.at(x, y) != after.at(x, y);
  EXPECT_GT(knobPixels, 10) << "the knob did not turn on the screen";
}

TEST_F(PluginWindow, TypedValueIsSentAndShownInItsOwnForm) {
  // The LowCut Freq field under its knob.
  act([this](realwindow::Input& in) {
    return in.click(at(Point{57, 261})) && in.waitForTextEntry(*host) && in.type("440") && in.key("Return");
  });
  EXPECT_TRUE(runUntil([] { return !heard(audioMasterAutomate, 9).empty(); })) << "the entry did not end";
  finish();
  settle();
  char display[64] = {};
  dispatch(effGetParamDisplay, 9, 0, display);
  EXPECT_STREQ(display, "440Hz");
  const std::vector<HostCall> sent = heard(audioMasterAutomate, 9);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].opt, parameter(9));
  realwindow::savePicture(host->picture(), "editor-typed.png");
}

TEST_F(PluginWindow, ClosingAndOpeningAgainGivesTheSameWindow) {
  const kit::PixelBuffer first = host->picture();
  dispatch(effEditClose);
  EXPECT_TRUE(runUntil([this] { return host->childSize().width == 0; })) << "the editor's window is gone";
  openEditor();
  const kit::PixelBuffer second = host->picture();
  realwindow::savePicture(second, "editor-reopened.png");
  ASSERT_EQ(second.pixels.size(), first.pixels.size());
  long differing = 0;
  for (std::size_t i = 0; i < first.pixels.size(); ++i) differing += first.pixels[i] != second.pixels[i];
  EXPECT_EQ(differing, 0);
}

// Focusing a frequency field and clicking elsewhere ends the edit with the field's own text:
// the host hears nothing and the band keeps its frequency.
TEST_F(PluginWindow, ClickingIntoAFieldAndAwaySendsNothing) {
  constexpr int kHighMidFreqIndex = 25;
  char before[64] = {};
  dispatch(effGetParamDisplay, kHighMidFreqIndex, 0, before);
  const float value = parameter(kHighMidFreqIndex);
  // The HighMid Freq field, then the Middle switch: its click ends the edit by taking the focus.
  act([this](realwindow::Input& in) {
    return in.click(at(Point{384, 261})) && in.waitForTextEntry(*host) && in.click(at(Point{600, 20})) &&
           in.click(at(kMiddleSwitch));
  });
  EXPECT_TRUE(runUntil([] { return !heard(audioMasterAutomate, kMiddleSwitchIndex).empty(); }))
      << "the click after the edit did not arrive";
  finish();
  EXPECT_TRUE(heard(audioMasterAutomate, kHighMidFreqIndex).empty());
  EXPECT_EQ(parameter(kHighMidFreqIndex), value);
  char after[64] = {};
  dispatch(effGetParamDisplay, kHighMidFreqIndex, 0, after);
  EXPECT_STREQ(after, before);
}

// The drawn text of a box is what differs from the background picture inside its frame lines;
// it must keep a clear pixel inside them.
void expectClearOfFrame(const kit::PixelBuffer& picture, const kit::DecodedImage& background,
                        const lindrel::editor::layout::Rect& frameLines, const std::string& what) {
  int left = frameLines.right, right = frameLines.left, top = frameLines.bottom, bottom = frameLines.top;
  for (int y = frameLines.top; y < frameLines.bottom; ++y)
    for (int x = frameLines.left; x < frameLines.right; ++x)
      if (picture.at(x, y) != (background.at(x, y) & 0xFFFFFFu)) {
        left = std::min(left, x);
        right = std::max(right, x + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
  ASSERT_LT(left, right) << what << " shows no text";
  EXPECT_GE(left, frameLines.left + 2) << what;
  EXPECT_LE(right, frameLines.right - 2) << what;
  EXPECT_GE(top, frameLines.top + 2) << what;
  EXPECT_LE(bottom, frameLines.bottom - 2) << what;
}

// Pictures for the eye: the default program, program 4 and every field at its widest text; in
// the last each field's text keeps clear of its frame.
TEST_F(PluginWindow, EveryFieldShowsItsWidestTextInsideItsBox) {
  realwindow::savePicture(host->picture(), "editor-default.png");
  dispatch(effSetProgram, 0, 4);
  settle();
  realwindow::savePicture(host->picture(), "editor-program4.png");

  for (const lindrel::editor::ValueField& f : lindrel::editor::valueFields())
    effect->setParameter(effect, f.parameter, editor_testing::widestText(f).value);
  settle();
  const kit::PixelBuffer picture = host->picture();
  realwindow::savePicture(picture, "editor-widest.png");
  const kit::DecodedImage background = backgroundPicture();
  namespace layout = lindrel::editor::layout;
  const auto fieldAt = [](const layout::Rect& knob) { return layout::fieldUnder(knob); };
  expectClearOfFrame(picture, background, fieldAt(layout::kRangeKnob), "Range field");
  expectClearOfFrame(picture, background, fieldAt(layout::kOutputKnob), "Output field");
  for (const layout::Band& band : layout::kBands)
    for (int k = 0; k < 3; ++k)
      if (band.knobs[k].parameter >= 0)
        expectClearOfFrame(picture, background, fieldAt(layout::bandKnob(band, k)),
                           "field " + std::to_string(band.knobs[k].fieldTag));
}

}  // namespace
