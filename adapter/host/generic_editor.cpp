/*
 * Draws one row per parameter and turns sideways drags into parameter changes. The constructor
 * takes over the window procedure and fills arrays of values and texts; paint draws from these
 * alone and does not ask the plug-in. A press picks the row, each move adds the distance since the
 * last message and sends the value out through userEdit, and a release ends the drag. showValue is
 * the way back, from a changed parameter to the row. The arrays and count belong together: when an
 * allocation fails count becomes 0, and no row is touched.
 */
#include "host/generic_editor.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "host/page_geometry.h"
#include "host/ui_resources.h"
#include "host/vst_host.h"

namespace {

using page::kRowHeight;
using page::kRowWidth;
using page::kValueBarHeight;
using page::kValueBarLeft;
using page::kValueBarTop;
using page::kValueBarWidth;
constexpr int kTextBytes = 32;
// Horizontal pixels per unit of value, and the jump between two messages that is ignored.
constexpr float kValuePerPixel = 0.005f;
constexpr int kLargestStep = 100;

// Gives either all the buffers or null, with those already made freed again. A count of 0 still
// gives a non-null array, so a plug-in without parameters is not taken for a failed allocation.
char** textBuffers(int32_t count) {
  auto** buffers = new (std::nothrow) char*[static_cast<std::size_t>(count)]();
  if (!buffers) return nullptr;
  for (int32_t i = 0; i < count; ++i) {
    buffers[i] = new (std::nothrow) char[kTextBytes]();
    if (!buffers[i]) {
      for (int32_t j = 0; j < i; ++j) delete[] buffers[j];
      delete[] buffers;
      return nullptr;
    }
  }
  return buffers;
}

// count must be the number used for the allocation. Null is accepted, because the constructor also
// calls this for the arrays it did not get.
void freeTextBuffers(char** buffers, int32_t count) {
  if (!buffers) return;
  for (int32_t i = 0; i < count; ++i) delete[] buffers[i];
  delete[] buffers;
}

void copyBitmap(HDC target, HDC source, HBITMAP bitmap, int x, int y, int width, int height) {
  // A value of 0 gives a bar of width 0, which ends here.
  if (!bitmap || width <= 0) return;
  HGDIOBJ previous = SelectObject(source, bitmap);
  BitBlt(target, x, y, width, height, source, 0, 0, SRCCOPY);
  // GDI lets a bitmap be selected into only one device context at a time, so it is taken out again
  // after each copy.
  SelectObject(source, previous);
}

}  // namespace

GenericEditor::GenericEditor(HWND editorWindow, AEffect* plugin, VstHost* owner)
    : window(editorWindow), effect(plugin), host(owner), count(plugin && plugin->numParams > 0 ? plugin->numParams : 0) {
  // User data is cleared before the procedure changes and set after it, so the new procedure never
  // takes an older value for an editor.
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GenericEditor::windowProcedure));
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  values = new (std::nothrow) float[static_cast<std::size_t>(count)]();
  names = textBuffers(count);
  labels = textBuffers(count);
  displays = textBuffers(count);
  if (!values || !names || !labels || !displays) {
    // Without its arrays the editor shows no rows.
    delete[] values;
    freeTextBuffers(names, count);
    freeTextBuffers(labels, count);
    freeTextBuffers(displays, count);
    values = nullptr;
    names = labels = displays = nullptr;
    count = 0;
  }
  for (int32_t i = 0; i < count; ++i) {
    values[i] = effect->getParameter ? effect->getParameter(effect, i) : 0.0f;
    if (effect->dispatcher) {
      effect->dispatcher(effect, effGetParamLabel, i, 0, labels[i], 0.0f);
      effect->dispatcher(effect, effGetParamDisplay, i, 0, displays[i], 0.0f);
      effect->dispatcher(effect, effGetParamName, i, 0, names[i], 0.0f);
    }
    // DrawTextA is called with length -1 and reads up to a zero, so each buffer must end in one
    // even if the plug-in filled it.
    labels[i][kTextBytes - 1] = displays[i][kTextBytes - 1] = names[i][kTextBytes - 1] = 0;
  }
}

GenericEditor::~GenericEditor() {
  // The window outlives the editor by a moment: nothing may reach this object through it.
  if (window && IsWindow(window)) {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
  }
  delete[] values;
  freeTextBuffers(names, count);
  freeTextBuffers(labels, count);
  freeTextBuffers(displays, count);
}

LRESULT CALLBACK GenericEditor::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Closing is swallowed here, before DefWindowProcA could destroy the window.
  if (message == WM_CLOSE) return 1;
  // The default handling runs first. For WM_PAINT it validates the window, which lets paint draw
  // through GetDC without BeginPaint; otherwise WM_PAINT would keep coming.
  const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
  auto* editor = reinterpret_cast<GenericEditor*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!editor) return result;
  // The cast to short keeps the sign: during a capture the pointer may be left of the window, and
  // 0xFFFB must be read as -5, not 65531.
  const int x = static_cast<short>(LOWORD(lParam));
  const int y = static_cast<short>(HIWORD(lParam));
  switch (message) {
    case WM_PAINT:
      editor->paint();
      break;
    case WM_LBUTTONDOWN:
      editor->press(x, y);
      break;
    case WM_MOUSEMOVE:
      editor->move();
      break;
    case WM_LBUTTONUP:
      editor->release();
      break;
    default:
      break;
  }
  return result;
}

void GenericEditor::repaint() { InvalidateRect(window, nullptr, FALSE); }

void GenericEditor::paint() {
  HDC target = GetDC(window);
  if (!target) return;
  HDC source = CreateCompatibleDC(target);
  HGDIOBJ previousFont = SelectObject(target, ui::shared.font);
  SetTextColor(target, RGB(51, 51, 102));
  SetBkMode(target, TRANSPARENT);
  for (int32_t i = 0; i < count; ++i) {
    const int y = kRowHeight * i;
    copyBitmap(target, source, i == draggedRow ? ui::shared.highlightedRow : ui::shared.row, 0, y, kRowWidth,
               kRowHeight);
    copyBitmap(target, source, ui::shared.valueBar, kValueBarLeft, y + kValueBarTop,
               static_cast<int>(values[i] * kValueBarWidth),
               kValueBarHeight);
    const int b = kValueBarTop + kRowHeight * i;
    RECT nameBox = {16, b - 10, 100, b};
    RECT displayBox = {110, b - 10, 180, b};
    RECT labelBox = {185, b - 10, 230, b};
    DrawTextA(target, names[i], -1, &nameBox, DT_CENTER | DT_SINGLELINE);
    DrawTextA(target, displays[i], -1, &displayBox, DT_CENTER | DT_SINGLELINE);
    DrawTextA(target, labels[i], -1, &labelBox, DT_CENTER | DT_SINGLELINE);
  }
  // The shared font must be out of the device context before that is released.
  SelectObject(target, previousFont);
  DeleteDC(source);
  ReleaseDC(window, target);
  needsRepaint = false;
}

void GenericEditor::press(int, int y) {
  // With the capture, moves and the release arrive even when the pointer leaves the window.
  SetCapture(window);
  POINT cursor = {};
  GetCursorPos(&cursor);
  rememberedX = cursor.x;
  rememberedY = cursor.y;
  const int32_t row = y / kRowHeight;
  // Integer division rounds towards zero, so a y just above the window would give row 0; hence the
  // test of y itself.
  if (y >= 0 && row < count) {
    draggedRow = row;
    repaint();
  } else {
    draggedRow = -1;
  }
}

void GenericEditor::move() {
  if (draggedRow < 0 || draggedRow >= count) return;
  POINT cursor = {};
  GetCursorPos(&cursor);
  const int dx = cursor.x - rememberedX;
  float value = values[draggedRow];
  // 20 pixels to the right add 0.1, so 0.3 becomes 0.4. A jump of 100 or more leaves the value as
  // it is.
  if (std::abs(dx) < kLargestStep) value += static_cast<float>(dx) * kValuePerPixel;
  if (value < 0.0f) value = 0.0f;
  if (value > 1.0f) value = 1.0f;
  values[draggedRow] = value;
  userEdit(draggedRow, value);
  // The position is stored even after an ignored jump, so the next distance counts from here and
  // not from before the jump.
  rememberedX = cursor.x;
  rememberedY = cursor.y;
  needsRepaint = true;
  repaint();
}

void GenericEditor::release() {
  if (GetCapture() == window) ReleaseCapture();
  // This only marks the window as invalid. The paint comes with a later message, when draggedRow
  // is already -1, so the row loses its highlight.
  if (draggedRow >= 0) repaint();
  draggedRow = -1;
}

void GenericEditor::userEdit(int32_t index, float value) {
  if (!host) return;
  host->setParameter(index, value);
  host->parameterAutomated(index, value);
}

void GenericEditor::showValue(int32_t index, float value) {
  if (index < 0 || index >= count) return;
  // Eight blanks replace the old text, so it does not linger if the plug-in writes nothing.
  std::memset(displays[index], ' ', 8);
  displays[index][8] = 0;
  if (effect && effect->dispatcher) effect->dispatcher(effect, effGetParamDisplay, index, 0, displays[index], 0.0f);
  displays[index][kTextBytes - 1] = 0;
  values[index] = value;
  repaint();
  needsRepaint = true;
}
