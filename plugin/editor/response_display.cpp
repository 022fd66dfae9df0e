/*
 * Draws the response graph on an offscreen surface in window coordinates, then copies the finished
 * picture to the window in one step. Both refresh() and setScale() only mark the control dirty;
 * draw() does the work, turning each curve's magnitudes into pixel rows and joining them with the
 * pen.
 */
#include "response_display.h"

#include <utility>
#include <vector>

#include "editor_palette.h"
#include "kit/bitmap.h"
#include "kit/draw_context.h"
#include "kit_colors.h"
#include "response_path.h"
#include "response_rows.h"

namespace {

using lindrel::editor::kitColor;

// The offscreen surface spans the window from (0, 0) far enough to hold the display.
constexpr long kSurfaceWidth = 520;
constexpr long kSurfaceHeight = 170;

struct KitPen {
  CDrawContext& context;
  void moveTo(int x, int y) { context.moveTo(CPoint(x, y)); }
  void lineTo(int x, int y) { context.lineTo(CPoint(x, y)); }
};

}  // namespace

// Only the pointers are kept, so the arrays must outlive the control; a null one leaves its curve
// out.
CResponseDisplay::CResponseDisplay(const CRect& rect, CControlListener* l, CBitmap* background,
                                   const std::array<const double*, kCurveCount>& curveArrays,
                                   std::function<void()> update)
    : CControl(rect, l, 0, background),
      curves(curveArrays),
      beforeDraw(std::move(update)),
      width(rect.width()),
      height(rect.height()) {}

void CResponseDisplay::refresh() { setDirty(true); }

// The factor takes effect when draw() next computes the rows: at 0.5, +12 dB reaches the top edge.
void CResponseDisplay::setScale(float factor) {
  scale = factor;
  setDirty(true);
}

void CResponseDisplay::mouse(CDrawContext*, CPoint&, long) {}

void CResponseDisplay::draw(CDrawContext* context) {
  if (!context) return;
  // Runs before any curve is read, so this draw already shows the updated values.
  if (beforeDraw) beforeDraw();
  COffscreenContext surface(getFrame(), kSurfaceWidth, kSurfaceHeight, kBlackCColor);
  surface.setLineStyle(kLineSolid);
  surface.setLineWidth(1);
  surface.setFrameColor(kBlackCColor);
  if (pBackground) pBackground->draw(&surface, size, CPoint(size.left, size.top));

  std::vector<int> rows(static_cast<std::size_t>(width));
  KitPen pen{surface};
  const lindrel::editor::CurvePlacement at{size.left, size.top, width};
  for (int band = 0; band < kCurveCount - 1; ++band) {
    // Entry 0 is the total curve, so band 0 reads curves[1] while its colour is kBandColors[0].
    const double* curve = curves[static_cast<std::size_t>(band + 1)];
    if (!curve) continue;
    lindrel::editor::responseRows(curve, width, height, scale, rows.data());
    surface.setFrameColor(kitColor(lindrel::editor::kBandColors[static_cast<std::size_t>(band)]));
    lindrel::editor::drawPlainLine(pen, curve, rows.data(), at, 0, 0);
  }

  // The total comes after the bands to lie on top of them, and its own line comes last because the
  // outline copies overlap it.
  if (const double* total = curves[0]) {
    lindrel::editor::responseRows(total, width, height, scale, rows.data());
    surface.setFrameColor(kitColor(lindrel::editor::kCurveHaloColor));
    lindrel::editor::drawLeftHalo(pen, total, rows.data(), at);
    lindrel::editor::drawRightHalo(pen, total, rows.data(), at);
    surface.setFrameColor(kitColor(lindrel::editor::kCurveShadeColor));
    lindrel::editor::drawPlainLine(pen, total, rows.data(), at, 0, -1);
    lindrel::editor::drawPlainLine(pen, total, rows.data(), at, 0, 1);
    surface.setFrameColor(kitColor(lindrel::editor::kCurveColor));
    lindrel::editor::drawPlainLine(pen, total, rows.data(), at, 0, 0);
  }

  // One pixel in on every side: whatever ran past the edges is cut off.
  const CRect shown(size.left + 1, size.top + 1, size.right - 1, size.bottom - 1);
  // Source and target use the same point, as the surface shares the window's origin.
  surface.copyFrom(context, shown, CPoint(shown.left, shown.top));
  setDirty(false);
}
