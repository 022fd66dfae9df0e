// What the editor commands need of X11: a private Xvfb to draw on without a desktop, and a
// top-level window that hosts a plug-in's editor, is captured as a picture, and says when the
// user closed it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace lindrel::tool {

// An Xvfb on a display number of its own, stopped with the object. Throws ToolError when no
// server starts.
class PrivateXServer {
 public:
  PrivateXServer();
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  const std::string& display() const { return display_; }  // ":N"

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top-down
};

// A mapped top-level window on its own connection to `display` (empty: $DISPLAY).
class TopLevelWindow {
 public:
  TopLevelWindow(const std::string& display, int width, int height, const std::string& title);
  ~TopLevelWindow();
  TopLevelWindow(const TopLevelWindow&) = delete;
  TopLevelWindow& operator=(const TopLevelWindow&) = delete;

  // What a host passes with effEditOpen: the Window id in the pointer.
  void* parentPointer() const;
  // Reads this connection's events; true once the window manager asked to close the window or
  // the window was destroyed.
  bool closeRequested();
  // The client area as the server shows it, child windows included.
  Picture capture();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

bool writePicturePng(const Picture& picture, const std::string& path);

}  // namespace lindrel::tool
