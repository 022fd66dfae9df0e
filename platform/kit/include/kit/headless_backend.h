// A window without a window system: a scripted person at the mouse and keyboard, a clock
// that only moves when told, scripted answers for menus and text entry, and a screen
// that receives whatever the frame presents.
//
// Scripting a gesture: start it where the button goes down, queue the states the mouse
// passes through, then run it.
//   backend.begin({50, 45}, kLButton).moveBy(0, -3).hold(kLButton | kShift).moveBy(0, -1).release();
//   backend.run();
// run() hands the press to the frame, which runs the control's gesture at once. Polls of the
// buttons step through the script: each queued state becomes current at a poll (moving the
// clock by its delay) and is held for that poll and the next one, so a loop that reads the
// pointer before the buttons and one that reads it after both see every state. Once the
// queue is used up the person has let go of everything. The queue belongs to one event:
// what the gesture did not use is dropped afterwards, and the buttons are up again.
#pragma once

#include <deque>

#include "kit/backend.h"

namespace kit {

class HeadlessBackend final : public KitBackend {
public:
  HeadlessBackend(int width, int height);

  struct MouseState {
    CPoint where;
    long buttons = 0;
    std::uint32_t delayMs = 0;
  };

  // Starts a script: the pointer at where with buttons down, nothing queued yet.
  HeadlessBackend& begin(CPoint where, long buttons = kLButton);
  // Queue building; each step starts from the last queued state (or the current one).
  HeadlessBackend& then(CPoint where, long buttons, std::uint32_t delayMs = 0);
  HeadlessBackend& moveTo(CPoint where, std::uint32_t delayMs = 0);
  HeadlessBackend& moveBy(CCoord dh, CCoord dv, std::uint32_t delayMs = 0);
  HeadlessBackend& hold(long buttons, std::uint32_t delayMs = 0);
  HeadlessBackend& wait(std::uint32_t delayMs);
  HeadlessBackend& release(std::uint32_t delayMs = 0);

  // Events, delivered to the frame now.
  void run();
  // A press with nothing scripted: the first poll finds the button up.
  void press(CPoint where, long buttons = kLButton) { begin(where, buttons).run(); }
  // Moves the pointer (hovering, for keys and the wheel's place) without pressing.
  void hover(CPoint where) { current = MouseState{where, 0, 0}; }
  // The modifiers are held for the step's first poll.
  bool wheel(CPoint where, float distance, long modifiers = 0);
  long keyDown(CKeyCode key);
  long keyDown(unsigned char virt, unsigned char modifier = 0);
  void expose(const CRect& area);

  void advance(std::uint32_t milliseconds) { clock += milliseconds; }
  void setTicks(std::uint32_t milliseconds) { clock = milliseconds; }
  void setDoubleClickTime(std::uint32_t milliseconds) { doubleClick = milliseconds; }
  std::size_t pendingMouseStates() const { return queue.size(); }
  long pollCount() const { return polls; }

  // Scripted answers, used in order; without one a menu is dismissed and an edit cancelled.
  void answerMenu(long index) { menuAnswers.push_back(index); }
  void answerText(std::optional<std::string> text) { textAnswers.push_back(std::move(text)); }
  const std::vector<PopupMenuRequest>& menuRequests() const { return menus; }
  const std::vector<TextEntryRequest>& textRequests() const { return texts; }

  // What the person sees: the presented pixels and where presents happened.
  const PixelBuffer& screen() const { return shown; }
  int presentCount() const { return presents; }
  CRect presentedArea() const { return presentedUnion; }
  void clearPresentRecord() {
    presents = 0;
    presentedUnion = CRect();
  }

  void setClient(BackendClient* newClient) override { client = newClient; }
  void present(const PixelBuffer& frameBuffer, const CRect& area) override;
  CPoint mouseLocation() override { return current.where; }
  long mouseButtons() override;
  std::uint32_t doubleClickTime() override { return doubleClick; }
  std::uint32_t ticks() override { return clock; }
  void sleep(std::uint32_t milliseconds) override { clock += milliseconds; }
  long popupMenu(const PopupMenuRequest& request) override;
  std::optional<std::string> editText(const TextEntryRequest& request) override;

private:
  MouseState lastQueued() const { return queue.empty() ? current : queue.back(); }
  void endEvent();

  BackendClient* client = nullptr;
  PixelBuffer shown;
  int presents = 0;
  CRect presentedUnion;
  MouseState current;
  std::deque<MouseState> queue;
  int heldPolls = 0;
  long polls = 0;
  std::uint32_t clock = 0;
  std::uint32_t doubleClick = 500;
  std::deque<long> menuAnswers;
  std::deque<std::optional<std::string>> textAnswers;
  std::vector<PopupMenuRequest> menus;
  std::vector<TextEntryRequest> texts;
};

}  // namespace kit
