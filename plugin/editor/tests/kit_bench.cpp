/*
 * Supplies the window, bitmaps and pixel comparisons for the control tests. The bench is both
 * listener and editor of its frame, so reports and edit gestures land in one log in the order they
 * happen. Strips carry their frame number in the red channel, which lets a test read the drawn
 * frame from a single pixel.
 */
#include "kit_bench.h"

namespace lindrel::editor::testing {

// Undoes stripColor: red 18 gives (18 - 10) / 4 = frame 2, while red 19 leaves a remainder and
// gives -1. The top byte must be 0, since it would be taken as part of red.
int stripFrameOf(std::uint32_t pixel) {
  if ((pixel & 0xFFFFu) != 0x60A0u) return -1;
  const int red = static_cast<int>(pixel >> 16);
  if (red < 10 || (red - 10) % 4 != 0) return -1;
  return (red - 10) / 4;
}

// Red is 10 + 4k and must fit a byte, so frames can be told apart only up to 62 of them. The
// caller gives up its reference with forget().
CBitmap* makeStrip(int width, int frameHeight, int frames) {
  kit::DecodedImage image;
  image.width = width;
  image.height = frameHeight * frames;
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < width; ++x)
      image.pixels[static_cast<std::size_t>(y * width + x)] = 0xFF000000u | stripColor(y / frameHeight);
  return new CBitmap(std::move(image));
}

CBitmap* makeSolid(int width, int height, std::uint32_t rgb) {
  kit::DecodedImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width * height), 0xFF000000u | rgb);
  return new CBitmap(std::move(image));
}

ControlBench::ControlBench() {
  auto headless = std::make_unique<kit::HeadlessBackend>(640, 437);
  // The raw pointer is taken before the move, which leaves headless empty.
  backend = headless.get();
  frame = std::make_unique<CFrame>(CRect(0, 0, 640, 437), std::move(headless), this);
  CBitmap* background = makeSolid(640, 437, kBackgroundRgb);
  frame->setBackground(background);
  background->forget();
  frame->setKnobMode(kLinearMode);
  frame->redraw();
}

ControlBench::~ControlBench() = default;

void ControlBench::valueChanged(CDrawContext*, CControl* control) {
  // Recorded before onReport runs, so the callback already finds its own report in the list.
  reports.push_back({control->getTag(), control->getValue()});
  log += "v" + std::to_string(control->getTag()) + " ";
  if (onReport) onReport(control);
}

kit::PixelBuffer renderedText(const char* text, const CRect& rect, CColor color) {
  // As large as the bench window, so rect means the same place in both pictures.
  kit::PixelBuffer buffer(640, 437, kBackgroundRgb);
  CDrawContext context(nullptr, &buffer);
  context.setFont(kNormalFontVerySmall);
  context.setFontColor(color);
  context.drawStringInBox(text, rect, false, kCenterText, 1);
  return buffer;
}

bool screenMatches(const kit::HeadlessBackend& person, const kit::PixelBuffer& expected, const CRect& rect) {
  // The right and bottom edges are exclusive.
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x)
      if (person.screen().at(x, y) != expected.at(x, y)) return false;
  return true;
}

}  // namespace lindrel::editor::testing
