#include "kit/text_edit.h"

#include <cstring>

#include "kit/draw_context.h"
#include "kit/frame.h"

CTextEdit::CTextEdit(const CRect& rect, CControlListener* l, long t, const char* txt, CBitmap* background, long editStyle)
    : CParamDisplay(rect, background, editStyle) {
  listener = l;
  tag = t;
  setText(txt);
}

void CTextEdit::setText(const char* txt) {
  if (!txt) txt = "";
  if (std::strncmp(text, txt, kMaxTextLength) == 0) return;
  std::size_t length = 0;
  while (length < kMaxTextLength && txt[length] != '\0') ++length;
  // The terminator goes first, so a concurrent reader never runs past the new end.
  text[length] = '\0';
  std::memcpy(text, txt, length);
  text[kMaxTextLength] = '\0';
  setDirty();
}

void CTextEdit::getText(char* txt) const {
  if (!txt) return;
  std::memcpy(txt, text, kMaxTextLength + 1);
  txt[kMaxTextLength] = '\0';
}

void CTextEdit::draw(CDrawContext* context) { drawText(context, text); }

void CTextEdit::mouse(CDrawContext* context, CPoint&, long buttons) {
  if (!bMouseEnabled) return;
  if (buttons == -1) buttons = context->getMouseButtons();
  if (!(buttons & kLButton)) return;
  takeFocus(context);
}

void CTextEdit::takeFocus(CDrawContext* context) {
  CFrame* frame = getFrame();
  if (!frame) return;
  frame->setFocusView(this);
  kit::TextEntryRequest request;
  request.rect = size;
  request.text = std::string(text);
  request.font = fontID;
  request.fontColor = fontColor;
  request.backColor = backColor;
  request.frameColor = frameColor;
  request.align = horiTxtAlign;
  std::optional<std::string> result = frame->getBackend().editText(request);
  if (frame->getFocusView() == this) {
    // Dropping the focus without looseFocus: the edit's end is handled here, once.
    frame->setFocusView(nullptr);
  }
  if (!result) return;
  // The edit box may hand back anything; the field keeps one line of bounded text.
  const std::size_t end = result->find_first_of("\r\n");
  if (end != std::string::npos) result->resize(end);
  // Clicking in and away is no edit: the listener hears only of a changed text.
  if (*result == request.text) return;
  setText(result->c_str());
  notify(context ? context : frame->getDrawContext());
}

void CTextEdit::looseFocus(CDrawContext*) {}
