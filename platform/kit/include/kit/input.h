// Mouse buttons, modifier keys and key codes as the controls see them.
#pragma once

// Buttons and modifiers are separate bits of one state word.
enum CButton : long {
  kLButton = 1 << 0,
  kMButton = 1 << 1,
  kRButton = 1 << 2,
  kShift = 1 << 3,
  kControl = 1 << 4,
  kAlt = 1 << 5,
  kApple = 1 << 6,
};

inline constexpr long kMouseButtonBits = kLButton | kMButton | kRButton;
inline constexpr long kModifierBits = kShift | kControl | kAlt | kApple;

enum CKnobMode : long {
  kCircularMode = 0,
  kRelativCircularMode = 1,
  kLinearMode = 2,
};

// Virtual key numbers match the VST 2 key codes, so a host's key event maps field by field.
enum CVirtualKey : unsigned char {
  kVKeyNone = 0,
  kVKeyBack = 1,
  kVKeyTab = 2,
  kVKeyReturn = 4,
  kVKeyEscape = 6,
  kVKeySpace = 7,
  kVKeyEnd = 9,
  kVKeyHome = 10,
  kVKeyLeft = 11,
  kVKeyUp = 12,
  kVKeyRight = 13,
  kVKeyDown = 14,
  kVKeyPageUp = 15,
  kVKeyPageDown = 16,
  kVKeyEnter = 19,
  kVKeyDelete = 22,
};

enum CKeyModifier : unsigned char {
  kKeyModifierShift = 1 << 0,
  kKeyModifierAlternate = 1 << 1,
  kKeyModifierCommand = 1 << 2,
  kKeyModifierControl = 1 << 3,
};

struct CKeyCode {
  long character = 0;
  unsigned char virt = kVKeyNone;
  unsigned char modifier = 0;
};
