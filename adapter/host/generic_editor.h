// GenericEditor: the editor a plug-in without one of its own gets: one row per parameter with
// its name, a value bar, its display text and label. Dragging a row sideways changes the
// value, 200 pixels spanning the whole range.
#pragma once

#include <windows.h>

#include <cstdint>

#include "vst2_interface.h"

class VstHost;

class GenericEditor {
public:
  // Takes over window (the PlugWindow's): its procedure and user data become the editor's.
  GenericEditor(HWND window, AEffect* effect, VstHost* host);
  virtual ~GenericEditor();
  GenericEditor(const GenericEditor&) = delete;
  GenericEditor& operator=(const GenericEditor&) = delete;

  virtual void userEdit(int32_t index, float value);
  virtual void showValue(int32_t index, float value);
  virtual void paint();

  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
  void press(int x, int y);
  void move();
  void release();
  void repaint();

  HWND window;
  AEffect* effect;
  VstHost* host;
  int32_t rememberedX = 0;
  int32_t rememberedY = 0;
  int32_t count;
  int32_t draggedRow = -1;
  bool needsRepaint = true;
  float* values = nullptr;
  char** names = nullptr;
  char** labels = nullptr;
  char** displays = nullptr;
};
