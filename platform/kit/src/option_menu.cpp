/*
 * A control that shows its current entry as text and lets the user pick another from a popup menu.
 * A left press leads to takeFocus(), which sends the entries to the frame's backend, waits for the
 * answer and stores a valid choice as both index and value before notifying the listener. The
 * current index is -1 once the list has been emptied.
 */
#include "kit/option_menu.h"

#include <cstring>

#include "kit/bitmap.h"
#include "kit/draw_context.h"
#include "kit/frame.h"

COptionMenu::COptionMenu(const CRect& rect, CControlListener* l, long t, CBitmap* background, CBitmap* clickBack,
                         long menuStyle)
    : CParamDisplay(rect, background, menuStyle), bgWhenClick(clickBack) {
  listener = l;
  tag = t;
  if (bgWhenClick) bgWhenClick->remember();
}

COptionMenu::~COptionMenu() {
  if (bgWhenClick) bgWhenClick->forget();
}

bool COptionMenu::addEntry(const char* txt, long index) {
  std::string entry = txt ? txt : "";
  // The limit keeps an added entry and its terminator within 256 bytes, the room getEntry() needs
  // in the caller's buffer.
  if (entry.size() > 255) entry.resize(255);
  // An index outside the list, negative ones included, appends the entry.
  if (index < 0 || index >= getNbEntries()) entries.push_back(std::move(entry));
  else entries.insert(entries.begin() + index, std::move(entry));
  setDirty();
  return true;
}

bool COptionMenu::removeEntry(long index) {
  if (index < 0 || index >= getNbEntries()) return false;
  entries.erase(entries.begin() + index);
  // Pulls the index back inside the list; removing the sole entry gives -1.
  if (currentIndex >= getNbEntries()) currentIndex = getNbEntries() - 1;
  setDirty();
  return true;
}

bool COptionMenu::removeAllEntry() {
  entries.clear();
  currentIndex = -1;
  setDirty();
  return true;
}

bool COptionMenu::getEntry(long index, char* txt) const {
  if (!txt) return false;
  if (index < 0 || index >= getNbEntries()) {
    txt[0] = '\0';
    return false;
  }
  const std::string& entry = entries[static_cast<std::size_t>(index)];
  std::memcpy(txt, entry.c_str(), entry.size() + 1);
  return true;
}

bool COptionMenu::setCurrent(long index) {
  if (index < 0 || index >= getNbEntries()) return false;
  if (index != currentIndex) setDirty();
  currentIndex = index;
  return true;
}

void COptionMenu::draw(CDrawContext* context) {
  const bool valid = currentIndex >= 0 && currentIndex < getNbEntries();
  drawText(context, valid ? entries[static_cast<std::size_t>(currentIndex)].c_str() : "");
}

void COptionMenu::mouse(CDrawContext* context, CPoint&, long buttons) {
  if (!bMouseEnabled) return;
  if (buttons == -1) buttons = context->getMouseButtons();
  if (!(buttons & kLButton)) return;
  takeFocus(context);
}

void COptionMenu::takeFocus(CDrawContext* context) {
  CFrame* frame = getFrame();
  // The popup belongs to the frame's backend, so a menu without a frame cannot open.
  if (!frame) return;
  if (!context) context = frame->getDrawContext();
  if (bgWhenClick) {
    bgWhenClick->draw(context, size);
    // Presented now, because popupMenu() does not return before there is an answer and the pressed
    // look would otherwise come too late.
    frame->flush();
  }
  kit::PopupMenuRequest request;
  request.anchor = size;
  request.items = entries;
  request.checkedIndex = (style & kCheckStyle) ? currentIndex : -1;
  const long chosen = frame->getBackend().popupMenu(request);
  lastResult = chosen >= 0 && chosen < getNbEntries() ? chosen : -1;
  // Also needed when nothing was chosen, so that the normal picture replaces the pressed one.
  if (bgWhenClick) setDirty();
  // A dismissed menu keeps the old entry and stays silent, while picking the current entry again
  // still notifies.
  if (lastResult < 0) return;
  currentIndex = lastResult;
  value = static_cast<float>(lastResult);
  setDirty();
  notify(context);
}
