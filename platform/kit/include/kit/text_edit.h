#pragma once

#include <cstddef>

#include "kit/param_display.h"

// A text field. A left click opens the window's edit box over it; when the edit ends with
// Enter or loss of focus a changed text is stored and the listener told. A cancelled edit, or
// one that leaves the text as it was, changes nothing and tells nobody.
class CTextEdit : public CParamDisplay {
public:
  static constexpr std::size_t kMaxTextLength = 255;

  CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* txt = nullptr,
            CBitmap* background = nullptr, long style = 0);

  // Longer texts are cut at kMaxTextLength bytes; marks the field dirty only when the text
  // changes. Writes into a fixed buffer: safe to call from a parameter thread, it never
  // allocates, and a draw running meanwhile reads a terminated (if mixed) text.
  virtual void setText(const char* txt);
  // Copies the text and its terminating zero into txt, which holds kMaxTextLength + 1 bytes.
  virtual void getText(char* txt) const;
  const char* getText() const { return text; }

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
  void takeFocus(CDrawContext* context = nullptr) override;
  void looseFocus(CDrawContext* context = nullptr) override;

protected:
  char text[kMaxTextLength + 1] = {};
};
