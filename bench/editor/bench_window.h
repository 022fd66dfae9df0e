// The editor's window laid out as the plug-in lays it out, from the real bitmaps, with the
// editor's own controls and the kit's, for measuring drawing costs without an effect.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/band_set.h"
#include "kit/kit.h"
#include "response_display.h"

namespace lindrel::editor::bench {

using lindrel::kCurvePoints;

class BenchWindow : public CControlListener, public CFrameEditor {
 public:
  BenchWindow();
  ~BenchWindow() override;

  CFrame& frame() { return *window; }
  kit::HeadlessBackend& person() { return *backend; }
  CResponseDisplay& display() { return *responseDisplay; }
  std::vector<CControl*>& meters() { return clipIndicators; }

  void valueChanged(CDrawContext*, CControl*) override {}
  void beginEdit(long) override {}
  void endEdit(long) override {}

 private:
  std::array<std::array<double, kCurvePoints>, 8> curves{};
  kit::HeadlessBackend* backend = nullptr;
  std::unique_ptr<CFrame> window;
  CResponseDisplay* responseDisplay = nullptr;
  std::vector<CControl*> clipIndicators;
};

}  // namespace lindrel::editor::bench
