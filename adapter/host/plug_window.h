// PlugWindow: the holder window the property page positions below its program bar; it carries
// either the wrapper window a plug-in opens its own editor in, or the generic editor.
#pragma once

#include <windows.h>

class VstHost;

class PlugWindow {
public:
  PlugWindow(HINSTANCE instance, HWND parent, VstHost* host);
  ~PlugWindow();
  PlugWindow(const PlugWindow&) = delete;
  PlugWindow& operator=(const PlugWindow&) = delete;

  HWND handle() const { return window; }

private:
  HWND window;
  HINSTANCE instance;
  HWND parent;
  VstHost* host;
};
