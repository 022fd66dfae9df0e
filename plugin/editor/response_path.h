// The pen paths of the response display: the plain line of a curve at an offset, and the total
// curve's two side copies. Templates over a pen with moveTo(x, y) and lineTo(x, y), so the display
// draws them on the kit and the tests record them.
#pragma once

namespace lindrel::editor {

struct CurvePlacement {
  int left;   // the display's top-left corner in window coordinates
  int top;
  int width;  // entries drawn, one per pixel column
};

// Entries of 0 or below are skipped; the next drawn entry joins the last drawn one.
template <class Pen>
void drawPlainLine(Pen& pen, const double* curve, const int* rows, CurvePlacement at, int dx, int dy) {
  pen.moveTo(at.left, at.top);
  if (curve[0] > 0.0) pen.moveTo(at.left + dx, at.top + rows[0] + dy);
  for (int i = 1; i < at.width; ++i) {
    if (curve[i] > 0.0) pen.lineTo(at.left + i + dx, at.top + rows[i] + dy);
  }
}

// The copy one pixel to the left: every entry from 1 on is drawn one column early.
template <class Pen>
void drawLeftHalo(Pen& pen, const double* curve, const int* rows, CurvePlacement at) {
  pen.moveTo(at.left, at.top);
  if (curve[0] > 0.0) pen.moveTo(at.left, at.top + rows[1]);
  for (int i = 2; i < at.width; ++i) {
    if (curve[i] > 0.0) pen.lineTo(at.left + i - 1, at.top + rows[i]);
  }
}

// The copy one pixel to the right; the last entry is left out so it stays inside the display.
template <class Pen>
void drawRightHalo(Pen& pen, const double* curve, const int* rows, CurvePlacement at) {
  pen.moveTo(at.left, at.top);
  if (curve[0] > 0.0) pen.moveTo(at.left + 1, at.top + rows[0]);
  for (int i = 1; i < at.width - 1; ++i) {
    if (curve[i] > 0.0) pen.lineTo(at.left + i + 1, at.top + rows[i]);
  }
}

}  // namespace lindrel::editor
