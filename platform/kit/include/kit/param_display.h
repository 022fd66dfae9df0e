// A value shown as text, and the base of the text field and the option menu.
#pragma once

#include "kit/font.h"
#include "kit/draw_context.h"
#include "kit/view.h"

enum CParamDisplayStyle : long {
  k3DIn = 1 << 0,
  k3DOut = 1 << 1,
  kPopupStyle = 1 << 2,
  kCheckStyle = 1 << 3,
  kNoTextStyle = 1 << 4,
  kShadowText = 1 << 5,
  kNoDrawStyle = 1 << 6,
  kNoFrame = 1 << 7,
};

class CParamDisplay : public CControl {
public:
  explicit CParamDisplay(const CRect& size, CBitmap* background = nullptr, long style = 0);

  // Background: the bitmap from the back offset if there is one, else (unless transparent)
  // the back colour with a frame. Then the text, transparent unless setTextTransparency(false).
  void draw(CDrawContext* context) override;

  // The converters write at most 255 characters and a terminating zero.
  void setStringConvert(void (*convert)(float value, char* string));
  void setStringConvert(void (*convert)(float value, char* string, void* userData), void* userData);

  void setFont(CFont id) { fontID = id; setDirty(); }
  CFont getFont() const { return fontID; }
  void setFontColor(const CColor color) { fontColor = color; setDirty(); }
  CColor getFontColor() const { return fontColor; }
  void setBackColor(const CColor color) { backColor = color; setDirty(); }
  CColor getBackColor() const { return backColor; }
  void setFrameColor(const CColor color) { frameColor = color; setDirty(); }
  CColor getFrameColor() const { return frameColor; }
  void setShadowColor(const CColor color) { shadowColor = color; setDirty(); }
  CColor getShadowColor() const { return shadowColor; }
  void setHoriAlign(CHoriTxtAlign align) { horiTxtAlign = align; setDirty(); }
  CHoriTxtAlign getHoriAlign() const { return horiTxtAlign; }
  void setTxtFace(CTxtFace face) { txtFace = face; setDirty(); }
  CTxtFace getTxtFace() const { return txtFace; }
  void setStyle(long val) { style = val; setDirty(); }
  long getStyle() const { return style; }
  void setTextTransparency(bool val) { bTextTransparencyEnabled = val; setDirty(); }
  bool getTextTransparency() const { return bTextTransparencyEnabled; }
  // How far the text stays inside the rectangle: the default keeps a pixel clear of a frame on
  // the rectangle's edge; a display whose frame lies outside it needs one less.
  void setTextMargin(int margin) { setTextMargins(margin, margin); }
  // A frame drawn inside the rectangle on the left and right only moves the side margins.
  void setTextMargins(int side, int ends) {
    textMargin = side;
    textEndMargin = ends;
    setDirty();
  }
  int getTextMargin() const { return textMargin; }

protected:
  virtual void drawText(CDrawContext* context, const char* string, CBitmap* newBack = nullptr);

  void (*stringConvert)(float, char*) = nullptr;
  void (*stringConvert2)(float, char*, void*) = nullptr;
  void* userData = nullptr;
  CHoriTxtAlign horiTxtAlign = kCenterText;
  long style;
  CFont fontID = kNormalFontVerySmall;
  CTxtFace txtFace = kNormalFace;
  CColor fontColor = kWhiteCColor;
  CColor backColor = kBlackCColor;
  CColor frameColor = kBlackCColor;
  CColor shadowColor = kRedCColor;
  bool bTextTransparencyEnabled = true;
  int textMargin = CDrawContext::kTextMargin;     // left and right
  int textEndMargin = CDrawContext::kTextMargin;  // top and bottom
};
