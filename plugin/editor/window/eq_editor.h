// The plug-in's editor: one 640 x 437 window on the background picture with every control at
// its place. User edits become automated parameter changes; every parameter change, whatever
// its source, comes back through setParameter and moves the controls.
#pragma once

#include <array>
#include <cstdint>

#include "aeffguieditor.h"
#include "editor_effect.h"
#include "engine/parameters.h"
#include "kit/geometry.h"
#include "kit/view.h"
#include "meter_feed.h"
#include "panel_layout.h"

class CAboutSplash;
class CBitmap;
class CClickArea;
class CClipIndicator;
class CCycleSwitch;
class CDoubleClickButton;
class CHorizontalSwitch;
class CModeRocker;
class COnOffButton;
class COptionMenu;
class CParamDisplay;
class CResponseDisplay;
class CTextEdit;

// Tags of the editor's own controls (parameter controls are tagged with their parameter).
enum EqEditorTag : long {
  kTagLatencyArea = 38,
  kTagScaleLegendLeft = 39,
  kTagScaleLegendRight = 40,
  kTagAboutSplash = 41,
  kTagClipIndicator = 44,
  kTagLimSatMenu = 45,
  kTagLimSatLights = 46,
};

inline constexpr int kEditorWidth = lindrel::editor::layout::kWidth;
inline constexpr int kEditorHeight = lindrel::editor::layout::kHeight;

class EqEditor : public AEffGUIEditor, public CControlListener {
public:
  // owner is the effect as the VST base knows it (the editor attaches itself to it); editedEffect is
  // the same effect as the editor sees it.
  EqEditor(AudioEffect* owner, lindrel::editor::EditorEffect& editedEffect);
  ~EqEditor() override;

  bool open(void* systemWindow) override;
  void close() override;
  // The frame's redraw, then the meter feed.
  void idle() override;
  // Each step of a gesture's loop also feeds the meters.
  void doIdleStuff() override;
  // Gestures of controls that edit no parameter (the editor's own tags) are not told to the host.
  void beginEdit(long tag) override;
  void endEdit(long tag) override;
  // Any thread, the audio thread included: stores values and texts and marks controls dirty.
  void setParameter(VstInt32 index, float value) override;

  virtual void onEffectSuspend();
  virtual void onEffectResume();

  void valueChanged(CDrawContext* context, CControl* control) override;

  // The held peaks the meters show; written on the user-interface thread only.
  lindrel::editor::PeakHold& peakHold() { return heldPeaks; }

private:
  void createGlobalControls();
  void createBandControls();
  void createKnobWithField(long tag, const lindrel::editor::layout::Rect& place, long bitmapId, float defaultValue,
                           long fieldTag, int frameInset = 0);
  COnOffButton* createButton(long tag, const CRect& area, long bitmapId);
  void forgetControls();

  void showButton(int index);
  void showLatency();
  void showLimSat();
  void rewriteField(int parameter);
  void refreshResponse();
  void resetMeters();
  void feedMeters();
  void typedEntry(CDrawContext* context, CTextEdit* field);

  lindrel::editor::EditorEffect* edited;
  CBitmap* background;

  CResponseDisplay* responseDisplay = nullptr;
  CCycleSwitch* scaleLegendLeft = nullptr;
  CCycleSwitch* scaleLegendRight = nullptr;
  CClipIndicator* clipLeft = nullptr;
  CClipIndicator* clipRight = nullptr;
  CModeRocker* limSatRocker = nullptr;
  COptionMenu* limSatMenu = nullptr;
  CHorizontalSwitch* limSatLights = nullptr;
  CDoubleClickButton* resetButton = nullptr;
  CParamDisplay* latencyMsDisplay = nullptr;
  CParamDisplay* latencySamplesDisplay = nullptr;
  CClickArea* latencyArea = nullptr;
  CAboutSplash* aboutSplash = nullptr;
  // By parameter index: the button or knob that edits it, and the value field under a knob.
  std::array<CControl*, lindrel::kParameterCount> parameterControls{};
  std::array<CTextEdit*, lindrel::kParameterCount> valueFields{};
  lindrel::editor::PeakHold heldPeaks;
  std::uint32_t seenMeterRestarts = 0;
};
