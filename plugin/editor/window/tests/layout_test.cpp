// The window as it opens: every control at its rectangle, with its class, tag and picture, in
// creation order (which is also the drawing order), and set up from the effect's parameters.
#include <gtest/gtest.h>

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
#include "value_fields.h"

namespace editor_testing {
namespace {

enum class Kind { Display, Legend, Clip, Rocker, Menu, Lights, Reset, Readout, ClickArea, Button, Knob, Field, About };

bool isKind(CView* view, Kind kind) {
  switch (kind) {
    case Kind::Display: return dynamic_cast<CResponseDisplay*>(view);
    case Kind::Legend: return dynamic_cast<CCycleSwitch*>(view);
    case Kind::Clip: return dynamic_cast<CClipIndicator*>(view);
    case Kind::Rocker: return dynamic_cast<CModeRocker*>(view);
    case Kind::Menu: return dynamic_cast<COptionMenu*>(view);
    case Kind::Lights: return dynamic_cast<CHorizontalSwitch*>(view);
    case Kind::Reset: return dynamic_cast<CDoubleClickButton*>(view);
    case Kind::Readout: return dynamic_cast<CParamDisplay*>(view) && !dynamic_cast<CTextEdit*>(view) && !dynamic_cast<COptionMenu*>(view);
    case Kind::ClickArea: return dynamic_cast<CClickArea*>(view);
    case Kind::Button: return dynamic_cast<COnOffButton*>(view);
    case Kind::Knob: return dynamic_cast<CStripKnob*>(view);
    case Kind::Field: return dynamic_cast<CTextEdit*>(view);
    case Kind::About: return dynamic_cast<CAboutSplash*>(view);
  }
  return false;
}

struct Row {
  Kind kind;
  long tag;
  CRect rect;
  long bitmap;  // resource number of the control's picture, 0 for none
  float defaultValue = -1.0f;  // knobs only
};

void addKnob(std::vector<Row>& rows, long tag, int x, int y, int side, long bitmap, long fieldTag, float defaultValue = 0.5f) {
  rows.push_back({Kind::Knob, tag, CRect(x, y, x + side, y + side), bitmap, defaultValue});
  rows.push_back({Kind::Field, fieldTag, CRect(x, y + side, x + side, y + side + 12), 11500});
}

void addSwitch(std::vector<Row>& rows, long switchTag, int sx, int sy, long switchBitmap) {
  rows.push_back({Kind::Button, switchTag, CRect(sx, sy, sx + 26, sy + 19), switchBitmap});
}

// The layout as the panel's design gives it.
std::vector<Row> expectedLayout() {
  std::vector<Row> rows = {
      {Kind::Display, 0, CRect(144, 54, 495, 149), 11500},
      {Kind::Legend, 39, CRect(124, 50, 142, 152), 11532},
      {Kind::Legend, 40, CRect(497, 50, 517, 152), 11533},
      {Kind::Clip, 44, CRect(260, 383, 270, 393), 11520},
      {Kind::Clip, 44, CRect(369, 383, 379, 393), 11521},
      {Kind::Rocker, 6, CRect(300, 378, 342, 400), 11514},
      {Kind::Menu, 45, CRect(300, 400, 341, 411), 11500},
      {Kind::Lights, 46, CRect(294, 412, 339, 417), 11515},
      {Kind::Reset, 1, CRect(488, 379, 514, 397), 11518},
      {Kind::Readout, 0, CRect(121, 378, 171, 388), 11500},
      {Kind::Readout, 0, CRect(121, 389, 171, 399), 11500},
      {Kind::ClickArea, 38, CRect(121, 378, 170, 399), 0},
      {Kind::Button, 0, CRect(45, 379, 73, 399), 11510},
      {Kind::Button, 4, CRect(86, 379, 114, 399), 11511},
      {Kind::Button, 2, CRect(226, 379, 254, 399), 11512},
      {Kind::Button, 3, CRect(389, 379, 417, 399), 11513},
  };
  addKnob(rows, 5, 537, 75, 55, 11561, 47, 0.8333333f);
  addKnob(rows, 7, 564, 370, 35, 11562, 48);

  // LowCut: switch, type button, Freq and Q.
  addSwitch(rows, 8, 63, 182, 11540);
  rows.push_back({Kind::Button, 11, CRect(46, 311, 72, 331), 11542});
  addKnob(rows, 9, 40, 220, 35, 11541, 49, 0.0f);
  addKnob(rows, 10, 74, 261, 35, 11541, 50);
  // The five gain bands: switch, Freq, Q, Gain.
  const struct {
    long switchTag;
    int sx, sy;
    long switchBitmap, knobBitmap;
    int fx, fy, qx, qy, gx, gy;
    long firstField;
  } bands[] = {
      {12, 144, 182, 11543, 11544, 122, 220, 156, 261, 122, 302, 51},
      {16, 226, 182, 11546, 11547, 203, 220, 237, 261, 203, 302, 54},
      {20, 308, 182, 11548, 11549, 285, 220, 319, 261, 285, 302, 57},
      {24, 389, 182, 11550, 11551, 367, 220, 401, 261, 367, 302, 60},
      {28, 471, 182, 11552, 11553, 448, 220, 482, 261, 448, 302, 63},
  };
  for (const auto& b : bands) {
    addSwitch(rows, b.switchTag, b.sx, b.sy, b.switchBitmap);
    addKnob(rows, b.switchTag + 1, b.fx, b.fy, 35, b.knobBitmap, b.firstField);
    addKnob(rows, b.switchTag + 2, b.qx, b.qy, 35, b.knobBitmap, b.firstField + 1);
    addKnob(rows, b.switchTag + 3, b.gx, b.gy, 35, b.knobBitmap, b.firstField + 2);
  }
  // HighCut: switch, type button, Freq and Q.
  addSwitch(rows, 32, 552, 182, 11554);
  rows.push_back({Kind::Button, 35, CRect(535, 311, 561, 331), 11556});
  addKnob(rows, 33, 530, 220, 35, 11555, 66, 1.0f);
  addKnob(rows, 34, 564, 261, 35, 11555, 67);

  rows.push_back({Kind::About, 41, CRect(34, 88, 108, 168), 11580});
  return rows;
}

class Layout : public ::testing::Test, protected EditorFixture {};

TEST_F(Layout, EveryControlAtItsPlaceInCreationOrder) {
  ERect* rect = nullptr;
  ASSERT_EQ(effect->dispatcher(effEditGetRect, 0, 0, &rect, 0.0f), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 437);
  EXPECT_EQ(rect->right, 640);
  EXPECT_TRUE(effect->getAeffect()->flags & effFlagsHasEditor);

  open();
  EXPECT_EQ(frame().getViewSize(), CRect(0, 0, 640, 437));
  ASSERT_NE(frame().getBackground(), nullptr);
  EXPECT_EQ(frame().getBackground()->getResourceID(), 11500);
  EXPECT_EQ(frame().getKnobMode(), kLinearMode);

  const std::vector<Row> rows = expectedLayout();
  ASSERT_EQ(frame().getNbViews(), static_cast<long>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    auto* c = dynamic_cast<CControl*>(frame().getView(static_cast<long>(i)));
    ASSERT_NE(c, nullptr) << "view " << i;
    EXPECT_TRUE(isKind(c, row.kind)) << "view " << i << " tag " << row.tag;
    EXPECT_EQ(c->getTag(), row.tag) << "view " << i;
    EXPECT_EQ(c->getViewSize(), row.rect) << "view " << i << " tag " << row.tag;
    EXPECT_EQ(c->getListener() != nullptr, row.kind != Kind::Readout) << "view " << i;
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
      EXPECT_EQ(c->getBackOffset(), CPoint(row.rect.left, row.rect.top)) << "view " << i;
    }
  }
  // The clip indicators' readouts lie under their lights.
  EXPECT_EQ(static_cast<CClipIndicator*>(frame().getView(3))->getReadoutRect(), CRect(244, 402, 286, 414));
  EXPECT_EQ(static_cast<CClipIndicator*>(frame().getView(4))->getReadoutRect(), CRect(353, 402, 395, 414));
}

TEST_F(Layout, ControlsOpenWithTheEffectsValues) {
  effect->setProgram(3);  // VintLim with oversampling: non-trivial latency and LimSat
  effect->setParameter(36, 0.5f);
  effect->setParameter(5, 0.5f);  // Range 0%
  open();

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
  ASSERT_TRUE(menu->getEntry(7, entry));
  EXPECT_STREQ(entry, "SatHard");
  EXPECT_EQ(menu->getCurrent(), 1);  // VintLim
  EXPECT_EQ(menu->getStyle() & kCheckStyle, kCheckStyle);
  EXPECT_NEAR(control(46)->getValue(), effect->getParameter(6) * 8.0f / 7.0f, 1e-4f);

  auto* ms = static_cast<CParamDisplay*>(frame().getView(9));
  auto* samples = static_cast<CParamDisplay*>(frame().getView(10));
  EXPECT_FLOAT_EQ(ms->getValue(), static_cast<float>(effect->latencyMs()));
  EXPECT_EQ(samples->getValue(), 126.0f);
  EXPECT_EQ(ms->getHoriAlign(), kLeftText);
}

}  // namespace
}  // namespace editor_testing
