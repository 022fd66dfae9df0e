/*
 * Plays the part of a window in memory. Mouse gestures are scripted as a queue of states, started
 * by begin(), extended by the chained calls and delivered by run(); the client consumes the queue
 * as it polls the buttons. Presented pixels are copied into a buffer, while menu and text requests
 * are recorded and answered from prepared queues. Each event ends in endEvent(), so leftover steps
 * cannot reach the next one.
 */
#include "kit/headless_backend.h"

#include <algorithm>

namespace kit {

HeadlessBackend::HeadlessBackend(int width, int height) : shown(width, height) {}

// The delay is added to the clock when the state is polled, not when it is queued.
HeadlessBackend& HeadlessBackend::then(CPoint where, long buttons, std::uint32_t delayMs) {
  queue.push_back(MouseState{where, buttons, delayMs});
  return *this;
}

HeadlessBackend& HeadlessBackend::moveTo(CPoint where, std::uint32_t delayMs) {
  return then(where, lastQueued().buttons, delayMs);
}

HeadlessBackend& HeadlessBackend::moveBy(CCoord dh, CCoord dv, std::uint32_t delayMs) {
  CPoint where = lastQueued().where;
  where.offset(dh, dv);
  return moveTo(where, delayMs);
}

HeadlessBackend& HeadlessBackend::hold(long buttons, std::uint32_t delayMs) {
  return then(lastQueued().where, buttons, delayMs);
}

HeadlessBackend& HeadlessBackend::wait(std::uint32_t delayMs) {
  const MouseState last = lastQueued();
  return then(last.where, last.buttons, delayMs);
}

HeadlessBackend& HeadlessBackend::release(std::uint32_t delayMs) { return hold(0, delayMs); }

// Each queued state answers two polls: the one that takes it from the queue and one more through
// heldPolls. A queued press and release therefore read as pressed, pressed, 0, 0.
long HeadlessBackend::mouseButtons() {
  ++polls;
  if (heldPolls > 0) {
    --heldPolls;
  } else if (!queue.empty()) {
    current = queue.front();
    queue.pop_front();
    clock += current.delayMs;
    heldPolls = 1;
  } else {
    // An exhausted script reads as released, so loops that wait for the button to go up come to an
    // end.
    current.buttons = 0;
  }
  return current.buttons;
}

void HeadlessBackend::endEvent() {
  queue.clear();
  heldPolls = 0;
  current.buttons = 0;
}

HeadlessBackend& HeadlessBackend::begin(CPoint where, long buttons) {
  queue.clear();
  heldPolls = 0;
  current = MouseState{where, buttons, 0};
  return *this;
}

void HeadlessBackend::run() {
  const MouseState press = current;
  // The press comes from the current state without a poll, leaving every queued step to the
  // handler's own loop.
  if (client) client->windowMouseDown(press.where, press.buttons);
  endEvent();
}

bool HeadlessBackend::wheel(CPoint where, float distance, long modifiers) {
  // The modifiers are queued as well, so a handler that polls the buttons reads them instead of
  // the 0 of an empty queue.
  begin(where, modifiers).then(where, modifiers);
  const bool handled = client && client->windowWheel(where, distance);
  endEvent();
  return handled;
}

long HeadlessBackend::keyDown(CKeyCode key) {
  const long handled = client ? client->windowKeyDown(key) : -1;
  endEvent();
  return handled;
}

long HeadlessBackend::keyDown(unsigned char virt, unsigned char modifier) {
  CKeyCode key;
  key.virt = virt;
  key.modifier = modifier;
  return keyDown(key);
}

void HeadlessBackend::expose(const CRect& area) {
  if (client) client->windowExpose(area);
}

void HeadlessBackend::present(const PixelBuffer& frameBuffer, const CRect& area) {
  ++presents;
  presentedUnion.unite(area);
  CRect copy = area;
  // Clipped to the smaller of both buffers, so that no row or column outside either is touched.
  // The union above keeps the unclipped area.
  copy.bound(CRect(0, 0, std::min(shown.width, frameBuffer.width), std::min(shown.height, frameBuffer.height)));
  for (int y = copy.top; y < copy.bottom; ++y)
    std::copy(frameBuffer.row(y) + copy.left, frameBuffer.row(y) + copy.right, shown.row(y) + copy.left);
}

long HeadlessBackend::popupMenu(const PopupMenuRequest& request) {
  menus.push_back(request);
  // With no answer prepared, the menu counts as dismissed; COptionMenu takes -1 as no choice.
  if (menuAnswers.empty()) return -1;
  const long answer = menuAnswers.front();
  menuAnswers.pop_front();
  return answer;
}

std::optional<std::string> HeadlessBackend::editText(const TextEntryRequest& request) {
  texts.push_back(request);
  if (textAnswers.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(textAnswers.front());
  textAnswers.pop_front();
  return answer;
}

}  // namespace kit
