// The strip knob's linear drag: vertical and horizontal motion summed with an accelerating
// response, 1000 steps over the range, 4000 with Shift held from the press, 5000 when Shift
// is pressed during the drag. Portable so the response can be checked without a window.
#pragma once

namespace lindrel::editor {

class LinearKnobDrag {
 public:
  // buttons is the kit's whole button and modifier word at the press; a change in it during the
  // drag switches the step size while keeping the value where it is.
  LinearKnobDrag(float value, float minimum, float maximum, int pressX, int pressY, unsigned buttons,
                 bool shiftDown);

  // The value after the mouse has moved to (x, y) with these buttons.
  float moveTo(int x, int y, unsigned buttons, bool shiftDown);

 private:
  float minimum_;
  float maximum_;
  float range_;
  float entry_;
  float coef_;
  int firstX_;
  int previousX_;
  int previousY_;
  int accumulator_;
  unsigned lastButtons_;
  float value_;
};

// Pixel offset of the frame shown for value v in a strip of `frames` frames of `frameHeight`
// pixels: frame floor((frames - 1) v) below 1, the last frame at 1 and above, the first below 0.
int stripFrameOffset(float value, int frames, int frameHeight);

}  // namespace lindrel::editor
