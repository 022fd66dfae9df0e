// The window as it opens: every control at its rectangle, with its class, tag and picture, in
// creation order (which is also the drawing order), and set up from the effect's parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "about_splash.h"
#include "click_area.h"
#include "clip_indicator.h"
#include "cycle_switch.h"
#include "double_click_button.h"
#include "editor_fixture.h"
#include "mode_rocker.h"
#include "response_display.h"
#include "strip_knob.h"
#include "panel_layout.h"
#include "value_fields.h"

namespace editor_testing {
namespace {

enum class Kind { Display, Legend, Clip, Rocker, Menu, Lights, Reset, Readout, ClickArea, Button, Knob, Field, About };

// Tests with dynamic_cast, so a class derived from the expected one passes too. Kinds whose
// classes are related must therefore rule each other out by hand.
bool isKind(CView* view, Kind kind) {
  switch (kind) {
    case Kind::Display: return dynamic_cast<CResponseDisplay*>(view);
    case Kind::Legend: return dynamic_cast<CCycleSwitch*>(view);
    case Kind::Clip: return dynamic_cast<CClipIndicator*>(view);
    case Kind::Rocker: return dynamic_cast<CModeRocker*>(view);
    case Kind::Menu: return dynamic_cast<COptionMenu*>(view);
    case Kind::Lights: return dynamic_cast<CHorizontalSwitch*>(view);
    case Kind::Reset: return dynamic_cast<CDoubleClickButton*>(view);
    // Text edits and option menus derive from CParamDisplay. Without the two exclusions every
    // value field would also count as a readout, and the overlap test would excuse a field lying
    // under the latency click area.
    case Kind::Readout: return dynamic_cast<CParamDisplay*>(view) && !dynamic_cast<CTextEdit*>(view) && !dynamic_cast<COptionMenu*>(view);
    case Kind::ClickArea: return dynamic_cast<CClickArea*>(view);
    case Kind::Button: return dynamic_cast<COnOffButton*>(view);
    case Kind::Knob: return dynamic_cast<CStripKnob*>(view);
    case Kind::Field: return dynamic_cast<CTextEdit*>(view);
    case Kind::About: return dynamic_cast<CAboutSplash*>(view);
  }
  return false;
}

// One expected view. Its position in the table matters as much as its contents, because the table
// is compared with the frame index by index.
struct Row {
  Kind kind;
  long tag;
  CRect rect;
  long bitmap;  // resource number of the control's picture, 0 for none
  float defaultValue = -1.0f;  // knobs only
};

namespace layout = lindrel::editor::layout;

CRect kitRect(const layout::Rect& r) { return CRect(r.left, r.top, r.right, r.bottom); }

// Adds two rows, the knob and straight after it the field below it, because the editor is expected
// to create them in that order. A row inserted between them would shift every later comparison.
void addKnob(std::vector<Row>& rows, long tag, const layout::Rect& place, long bitmap, long fieldTag,
             float defaultValue = 0.5f) {
  rows.push_back({Kind::Knob, tag, kitRect(place), bitmap, defaultValue});
  rows.push_back({Kind::Field, fieldTag, kitRect(layout::fieldUnder(place)), layout::kBackgroundBitmap});
}

// The controls in creation order, each with its class, tag and picture, at its place in the layout.
std::vector<Row> expectedLayout() {
  using namespace lindrel;
  // These sixteen rows take indices 0 to 15, and the tests use some of those positions as plain
  // numbers: 3 and 4 for the clip lights, 9 and 10 for the latency readouts. A control added among
  // them means changing those numbers too.
  std::vector<Row> rows = {
      {Kind::Display, 0, kitRect(layout::kDisplay), layout::kBackgroundBitmap},
      {Kind::Legend, kTagScaleLegendLeft, kitRect(layout::kLegendLeft), layout::kLegendLeftBitmap},
      {Kind::Legend, kTagScaleLegendRight, kitRect(layout::kLegendRight), layout::kLegendRightBitmap},
      {Kind::Clip, kTagClipIndicator, kitRect(layout::kClipLightLeft), layout::kClipLightLeftBitmap},
      {Kind::Clip, kTagClipIndicator, kitRect(layout::kClipLightRight), layout::kClipLightRightBitmap},
      {Kind::Rocker, kLimSat, kitRect(layout::kRocker), layout::kRockerBitmap},
      {Kind::Menu, kTagLimSatMenu, kitRect(layout::kModeMenu), layout::kBackgroundBitmap},
      {Kind::Lights, kTagLimSatLights, kitRect(layout::kModeLights), layout::kModeLightsBitmap},
      {Kind::Reset, kResetAll, kitRect(layout::kReset), layout::kResetBitmap},
      {Kind::Readout, 0, kitRect(layout::kLatencyMs), layout::kBackgroundBitmap},
      {Kind::Readout, 0, kitRect(layout::kLatencySamples), layout::kBackgroundBitmap},
      {Kind::ClickArea, kTagLatencyArea, kitRect(layout::kLatencyClick), 0},
      {Kind::Button, kPower, kitRect(layout::kPower), layout::kPowerBitmap},
      {Kind::Button, kFat, kitRect(layout::kFat), layout::kFatBitmap},
      {Kind::Button, kLeft, kitRect(layout::kLeft), layout::kLeftBitmap},
      {Kind::Button, kRight, kitRect(layout::kRight), layout::kRightBitmap},
  };
  // The default is later compared exactly, so this literal has to round to the same float as the
  // control's own default.
  addKnob(rows, kRange, layout::kRangeKnob, layout::kRangeKnobBitmap, layout::kRangeFieldTag, 0.8333333f);
  addKnob(rows, kOutput, layout::kOutputKnob, layout::kOutputKnobBitmap, layout::kOutputFieldTag);
  // Each band: its switch, its type button (cut bands), then its knobs with their fields.
  for (const layout::Band& band : layout::kBands) {
    rows.push_back({Kind::Button, band.switchParameter, kitRect(layout::bandSwitch(band)), band.switchBitmap});
    if (layout::hasTypeButton(band))
      rows.push_back({Kind::Button, band.typeParameter, kitRect(layout::typeButton(band)), band.typeBitmap});
    // A negative parameter marks a knob position the band doesn't use. A band with a type button
    // and two knobs adds 1 + 1 + 2 * 2 = 6 rows.
    for (int k = 0; k < 3; ++k)
      if (band.knobs[k].parameter >= 0)
        addKnob(rows, band.knobs[k].parameter, layout::bandKnob(band, k), band.knobBitmap, band.knobs[k].fieldTag,
                band.knobs[k].defaultValue);
  }
  rows.push_back({Kind::About, kTagAboutSplash, kitRect(layout::kAboutClick), layout::kAboutBitmap});
  return rows;
}

// Right and bottom edges are exclusive, hence the strict comparisons: a rectangle ending at column
// 135 and one starting at column 135 touch but don't overlap.
bool overlap(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// GoogleTest builds a new object for each test, so each starts with a new effect and a cleared
// call log, and has to open the window itself.
class Layout : public ::testing::Test, protected EditorFixture {};

TEST_F(Layout, EveryControlAtItsPlaceInCreationOrder) {
  ERect* rect = nullptr;
  ASSERT_EQ(effect->dispatcher(effEditGetRect, 0, 0, &rect, 0.0f), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  // The size is written as literals, so changing the layout's own constants doesn't silently
  // change what is expected here.
  EXPECT_EQ(rect->bottom, 437);
  EXPECT_EQ(rect->right, 640);
  EXPECT_TRUE(effect->getAeffect()->flags & effFlagsHasEditor);

  open();
  EXPECT_EQ(frame().getViewSize(), CRect(0, 0, 640, 437));
  ASSERT_NE(frame().getBackground(), nullptr);
  EXPECT_EQ(frame().getBackground()->getResourceID(), 11500);
  EXPECT_EQ(frame().getKnobMode(), kLinearMode);

  const std::vector<Row> rows = expectedLayout();
  // Stops the test on a different count, since the loop below asks the frame for one view per row.
  ASSERT_EQ(frame().getNbViews(), static_cast<long>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    auto* c = dynamic_cast<CControl*>(frame().getView(static_cast<long>(i)));
    ASSERT_NE(c, nullptr) << "view " << i;
    EXPECT_TRUE(isKind(c, row.kind)) << "view " << i << " tag " << row.tag;
    EXPECT_EQ(c->getTag(), row.tag) << "view " << i;
    EXPECT_EQ(c->getViewSize(), row.rect) << "view " << i << " tag " << row.tag;
    // Readouts only show a value and have no listener; every other kind must have one to report
    // to.
    EXPECT_EQ(c->getListener() != nullptr, row.kind != Kind::Readout) << "view " << i;
    // A control without a picture counts as 0, which is what the click area's row holds.
    const long bitmap = c->getBackground() ? c->getBackground()->getResourceID() : 0;
    EXPECT_EQ(bitmap, row.bitmap) << "view " << i << " tag " << row.tag;
    if (row.bitmap) {
      EXPECT_TRUE(c->getBackground()->isLoaded()) << "bitmap " << row.bitmap;
    }
    if (row.kind == Kind::Knob) {
      EXPECT_EQ(c->getDefaultValue(), row.defaultValue) << "knob " << row.tag;
      EXPECT_EQ(static_cast<CStripKnob*>(c)->getFrames(), 51);
    }
    if (row.kind == Kind::Field || row.kind == Kind::Readout || row.kind == Kind::Menu) {
      // These kinds use the panel picture as their background. An offset equal to the control's
      // own corner selects the part of the picture at the same coordinates, so a field at (100,
      // 300) starts copying from (100, 300).
      EXPECT_EQ(c->getBackOffset(), CPoint(row.rect.left, row.rect.top)) << "view " << i;
    }
  }
  // The clip indicators' readouts lie under their lights.
  EXPECT_EQ(static_cast<CClipIndicator*>(frame().getView(3))->getReadoutRect(), kitRect(layout::kPeakReadoutLeft));
  EXPECT_EQ(static_cast<CClipIndicator*>(frame().getView(4))->getReadoutRect(), kitRect(layout::kPeakReadoutRight));
}

// What a table cannot restate: the places fit together and the pictures fit their places.
TEST_F(Layout, PlacesFitTheBackgroundAndEachOther) {
  open();
  const CRect panel(0, 0, layout::kWidth, layout::kHeight);
  std::vector<CControl*> controls;
  for (long i = 0; i < frame().getNbViews(); ++i) controls.push_back(dynamic_cast<CControl*>(frame().getView(i)));
  for (CControl* c : controls) {
    const CRect r = c->getViewSize();
    // As the right and bottom edges are exclusive, a control may end exactly at the panel's width
    // or height.
    EXPECT_TRUE(r.left >= panel.left && r.top >= panel.top && r.right <= panel.right && r.bottom <= panel.bottom)
        << "tag " << c->getTag() << " leaves the background";
    EXPECT_GT(r.width(), 0) << c->getTag();
    EXPECT_GT(r.height(), 0) << c->getTag();
  }
  // No two controls share a pixel, but the latency click area lies over its two readouts, and the
  // Q knob, 34 pixels right of its 35-pixel neighbours, covers one column of their fields.
  for (std::size_t a = 0; a < controls.size(); ++a)
    for (std::size_t b = a + 1; b < controls.size(); ++b) {
      // Each pair comes up once, with a created before b, so the exemptions below have to accept
      // the two kinds in either order.
      const CRect ra = controls[a]->getViewSize(), rb = controls[b]->getViewSize();
      const bool clickOverReadout = controls[b]->getTag() == kTagLatencyArea || controls[a]->getTag() == kTagLatencyArea;
      // Excuses the click area only against a readout; it must still keep clear of every other
      // control.
      if (clickOverReadout && (isKind(controls[a], Kind::Readout) || isKind(controls[b], Kind::Readout))) continue;
      const bool fieldAndKnob = (isKind(controls[a], Kind::Field) && isKind(controls[b], Kind::Knob)) ||
                                (isKind(controls[a], Kind::Knob) && isKind(controls[b], Kind::Field));
      // Zero or negative when the two lie side by side. A field over columns 100 to 135 and a knob
      // over 134 to 169 give 135 - 134 = 1, which is just allowed as 35 - 34 = 1. A knob and its
      // own field share all their columns, so that pair goes on to the overlap check and passes
      // because the field starts where the knob ends.
      const CCoord sharedColumns = std::min(ra.right, rb.right) - std::max(ra.left, rb.left);
      if (fieldAndKnob && sharedColumns <= layout::kBandKnobSide - layout::kQKnobOffset) continue;
      EXPECT_FALSE(overlap(ra, rb)) << "tags " << controls[a]->getTag() << " and " << controls[b]->getTag();
    }
  // Every knob has its field right under it, as wide as the knob.
  for (CControl* c : controls) {
    if (!isKind(c, Kind::Knob)) continue;
    const CRect knob = c->getViewSize();
    bool found = false;
    // The match is exact: a knob over columns 100 to 135 with its bottom at 300 needs a field at
    // (100, 300, 135, 312).
    for (CControl* f : controls)
      if (isKind(f, Kind::Field) && f->getViewSize() == CRect(knob.left, knob.bottom, knob.right, knob.bottom + 12))
        found = true;
    EXPECT_TRUE(found) << "knob " << c->getTag() << " has no field under it";
  }
  // The art's frames are where the controls are: a knob strip is one knob wide and 51 knobs high,
  // a button picture holds its two states at the button's size, every other picture covers its control.
  for (CControl* c : controls) {
    CBitmap* picture = c->getBackground();
    // The panel picture is shared by several controls and has the panel's size, so it can't be
    // measured against one of them.
    if (!picture || picture->getResourceID() == layout::kBackgroundBitmap) continue;
    const CRect r = c->getViewSize();
    if (isKind(c, Kind::Knob)) {
      EXPECT_EQ(picture->getWidth(), r.width()) << "knob " << c->getTag();
      // For a knob 35 pixels high the strip must be 51 * 35 = 1785 pixels high.
      EXPECT_EQ(picture->getHeight(), layout::kKnobFrames * r.height()) << "knob " << c->getTag();
    } else if (isKind(c, Kind::Button)) {
      EXPECT_EQ(picture->getWidth(), r.width()) << "button " << c->getTag();
      EXPECT_EQ(picture->getHeight(), 2 * r.height()) << "button " << c->getTag();
    } else {
      EXPECT_GE(picture->getWidth(), r.width()) << "tag " << c->getTag();
      EXPECT_GE(picture->getHeight(), r.height()) << "tag " << c->getTag();
    }
  }
}

TEST_F(Layout, ControlsOpenWithTheEffectsValues) {
  // The parameters are set before the window opens, so the checks cover what opening itself reads
  // from the effect, not later updates.
  effect->setProgram(3);  // VintLim with oversampling: non-trivial latency and LimSat
  effect->setParameter(36, 0.5f);
  effect->setParameter(5, 0.5f);  // Range 0%
  open();

  // In this range a control's tag is also the index of its parameter, so one number finds both.
  // Tag 0 is shared by several controls, and control() picks the Power button for it.
  for (long tag = 0; tag <= 35; ++tag) {
    if (tag == 1) continue;
    CControl* c = control(tag);
    ASSERT_NE(c, nullptr) << tag;
    EXPECT_EQ(c->getValue(), effect->getParameter(static_cast<VstInt32>(tag))) << tag;
  }
  // Every field shows what the effect tells the host for its parameter.
  for (long tag = 47; tag <= 67; ++tag) {
    CTextEdit* f = field(tag);
    ASSERT_NE(f, nullptr) << tag;
    const VstInt32 parameter = lindrel::editor::findValueField(static_cast<int>(tag))->parameter;
    char display[64] = {};
    effect->getParameterDisplay(parameter, display);
    EXPECT_STREQ(f->getText(), display) << "field " << tag;
    EXPECT_EQ(f->getMin(), lindrel::editor::findValueField(static_cast<int>(tag))->minimum) << tag;
  }
  EXPECT_EQ(field(47)->getFontColor(), (CColor{180, 0, 0, 255}));  // 0% in red
  EXPECT_EQ(control(39)->getValue(), 1.0f);
  EXPECT_EQ(control(40)->getValue(), 1.0f);

  auto* menu = static_cast<COptionMenu*>(control(45));
  EXPECT_EQ(menu->getNbEntries(), 8);
  char entry[256];
  // Entries count from zero, so 7 is the last of the eight.
  ASSERT_TRUE(menu->getEntry(7, entry));
  EXPECT_STREQ(entry, "SatHard");
  EXPECT_EQ(menu->getCurrent(), 1);  // VintLim
  EXPECT_EQ(menu->getStyle() & kCheckStyle, kCheckStyle);
  // The lights hold the parameter stretched by 8/7, so 0.5 would become about 0.571. The tolerance
  // leaves room for float rounding in that product.
  EXPECT_NEAR(control(46)->getValue(), effect->getParameter(6) * 8.0f / 7.0f, 1e-4f);

  // Both readouts have tag 0, which control() resolves to the Power button, so they are taken by
  // their creation index.
  auto* ms = static_cast<CParamDisplay*>(frame().getView(9));
  auto* samples = static_cast<CParamDisplay*>(frame().getView(10));
  EXPECT_FLOAT_EQ(ms->getValue(), static_cast<float>(effect->latencyMs()));
  // At 44100 Hz these 126 samples last 126 / 44100 s, about 2.86 ms, which is what the other
  // readout holds.
  EXPECT_EQ(samples->getValue(), 126.0f);
  EXPECT_EQ(ms->getHoriAlign(), kLeftText);
}

}  // namespace
}  // namespace editor_testing
