// The popup menu and the text entry that the X11 backend draws itself, with the kit's
// renderer and font so that they match the editor's look. No window-system code here.
#pragma once

#include <string>
#include <vector>

#include "kit/backend.h"
#include "kit/pixel_buffer.h"

namespace kit::x11 {

struct MenuLayout {
  int width = 0;
  int height = 0;
  // The entry under a point of the menu, or -1.
  int itemAt(int x, int y, int count) const;
};
MenuLayout layoutMenu(const PopupMenuRequest& request);
void drawMenu(PixelBuffer& pixels, const PopupMenuRequest& request, int highlighted);

// The line being typed: the caret between characters, and the whole text selected at
// first so that typing replaces it.
class EntryLine {
public:
  explicit EntryLine(std::string initial);

  // Typing and the editing keys; the ending keys (Enter, Escape, Tab) are the caller's.
  void type(char c);
  void backspace();
  void erase();
  void left();
  void right();
  void home();
  void end();

  const std::string& text() const { return value; }
  std::size_t caret() const { return caretAt; }
  bool allSelected() const { return selected; }

private:
  void dropSelection();

  std::string value;
  std::size_t caretAt;
  bool selected;
};

void drawEntry(PixelBuffer& pixels, const TextEntryRequest& request, const EntryLine& line);

}  // namespace kit::x11
