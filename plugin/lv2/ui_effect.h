// What the editor edits inside the LV2 UI: the plug-in as its ports show it. Port values the host
// reports are applied to a local engine, which gives the editor its values, display texts and
// response curves (and the latency, from the same settings and rate); the editor's changes go out
// through the port writer. The peaks come from the plug-in's readout ports. No LV2 or window type:
// lv2_ui.cpp wires it up.
#pragma once

#include <cstdint>
#include <functional>

#include "editor_effect.h"
#include "engine/meter_ring.h"
#include "lv2_effect.h"
#include "lv2_ports.h"

class AEffGUIEditor;

namespace lindrel::lv2 {

class UiEffect final : public editor::EditorEffect {
public:
  using PortWriter = std::function<void(int port, float value)>;

  UiEffect(double sampleRate, PortWriter writer);

  // The editor to keep in step; null while there is none.
  void attach(AEffGUIEditor* editor) { shown = editor; }

  // A port value from the host (ui:portNotification or any control port).
  void portEvent(int port, float value);
  // The UI's idle: ends a reset press begun in the previous idle.
  void idle();

  float parameter(int index) override;
  double parameterValue(int index) override;
  void automateParameter(int index, float value) override;
  void resetAllParameters() override;
  // Hosts keep the latency port to themselves (jalv does), so the local engine answers.
  double processingLatencyMs() override { return local.engine().latencyMs(); }
  int processingLatencySamples() override { return local.engine().latencySamples(); }
  void reportLatencyToHost() override {}  // the latency port reports it all the time
  void refreshResponseCurves() override { local.engine().refreshCurves(); }
  editor::ResponseCurves responseCurves() override;
  editor::MeterRings meterRings() override;
  int meterPublishIndex() override { return publishIndex; }
  int meterReadIndex() override { return readIndex; }
  void setMeterReadIndex(int index) override { readIndex = index; }
  // The plug-in's readouts already hold the peaks for two seconds.
  int peakHoldBlocks() override { return 1; }
  std::uint32_t meterRestarts() override { return 0; }

private:
  void show(int index, float value);
  void pushPeaks();

  PortWriter write;
  Lv2Effect local;
  AEffGUIEditor* shown = nullptr;
  bool resetPressed = false;
  double peakDb[2] = {kPeakFloorDb, kPeakFloorDb};
  double peakL[kMeterRingSize] = {}, peakR[kMeterRingSize] = {};
  double clipL[kMeterRingSize] = {}, clipR[kMeterRingSize] = {};
  int publishIndex = 0;
  int readIndex = 1;
};

}  // namespace lindrel::lv2
