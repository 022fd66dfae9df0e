#pragma once

#include <string>
#include <vector>

#include "kit/param_display.h"

// A field showing its current entry; a left click drops the entries down below it. Choosing
// one makes it current, sets the value to its index and tells the listener. With kCheckStyle
// the open menu marks the current entry.
class COptionMenu : public CParamDisplay {
public:
  COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background = nullptr,
              CBitmap* bgWhenClick = nullptr, long style = 0);
  ~COptionMenu() override;

  // index -1 (or past the end) appends; otherwise the entry is inserted there.
  bool addEntry(const char* txt, long index = -1);
  bool removeEntry(long index);
  bool removeAllEntry();
  long getNbEntries() const { return static_cast<long>(entries.size()); }
  // Copies the entry (at most 255 characters and a zero) into txt; false for a bad index.
  bool getEntry(long index, char* txt) const;
  // false, and nothing changes, for an index out of range.
  bool setCurrent(long index);
  long getCurrent() const { return currentIndex; }
  // The index chosen by the last opening, -1 if it was dismissed.
  long getLastResult() const { return lastResult; }

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
  void takeFocus(CDrawContext* context = nullptr) override;

protected:
  std::vector<std::string> entries;
  long currentIndex = -1;
  long lastResult = -1;
  CBitmap* bgWhenClick = nullptr;
};
