// VstHost: idle processing, plug-in edits reported to the DirectX host as captures, and the
// transport and tempo the plug-in asks for.
#include "dshowbase/media_params_ui_callback.h"
#include "host/vst_host.h"

namespace {

// Idle ticks after a plug-in's last edit of a parameter before its capture is closed.
constexpr int32_t kCaptureTicks = 5;

}  // namespace

void VstHost::idle() {
  if (editorOpen && plugin && plugin->dispatcher && (plugin->flags & effFlagsHasEditor)) {
    plugin->dispatcher(plugin, effEditIdle, 0, 0, nullptr, 0.0f);
    plugin->dispatcher(plugin, effIdle, 0, 0, nullptr, 0.0f);
  }
  if (captureCountdown > 0 && --captureCountdown == 0 && capturedParameter >= 0) {
    if (IMediaParamsUICallback* callback = filter ? filter->uiCallback() : nullptr) {
      DWORD index = static_cast<DWORD>(capturedParameter);
      callback->ParamsEndCapture(1, &index);
    }
    capturedParameter = -1;
  }
}

void VstHost::parameterAutomated(int32_t index, float value) {
  if (index < 0 || index >= parameterCount || settingParameter == this || !filter) return;
  IMediaParamsUICallback* callback = filter->uiCallback();
  if (!callback) return;
  if (capturedParameter >= 0 && capturedParameter != index) {
    DWORD open = static_cast<DWORD>(capturedParameter);
    callback->ParamsEndCapture(1, &open);
    capturedParameter = -1;
  }
  DWORD touched = static_cast<DWORD>(index);
  if (capturedParameter < 0) {
    callback->ParamsBeginCapture(1, &touched);
    capturedParameter = index;
  }
  callback->ParamsChanged(1, &touched, value);
  captureCountdown = kCaptureTicks;
}

VstTimeInfo* VstHost::getTimeInfo(int32_t requested) {
  if (!filter) return &timeInfo;
  const int32_t playing = filter->transportStopped() ? 0 : kVstTransportPlaying;
  int32_t changed = filter->takeTransportChanged() ? kVstTransportChanged : 0;
  const unsigned sampleRate = filter->streamFormat().nSamplesPerSec;
  timeInfo.sampleRate = sampleRate;
  timeInfo.samplePos =
      static_cast<double>(static_cast<int64_t>(filter->blockPosition()) + static_cast<int64_t>(filter->timeBase()));
  // The stream position in nanoseconds; nothing here reads it.
  timeInfo.nanoSeconds = sampleRate ? timeInfo.samplePos * 1.0e9 / sampleRate : 0.0;
  // A soft-synth host's tempo map gives the position in quarter notes and the tempo; without
  // one the stored tempo, 120 at the start, stands.
  const double samplesPerMs = sampleRate * 0.001;
  const auto ms = samplesPerMs > 0.0 ? static_cast<int64_t>(timeInfo.samplePos / samplesPerMs) : 0;
  double tempo = timeInfo.tempo;
  if (filter->hostTempoAt(ms, (requested & kVstPpqPosValid) ? &timeInfo.ppqPos : nullptr,
                          (requested & kVstTempoValid) ? &tempo : nullptr)) {
    if (tempo != timeInfo.tempo) changed = kVstTransportChanged;
    timeInfo.tempo = tempo;
  }
  timeInfo.flags = changed | playing | kVstNanosValid | kVstPpqPosValid | kVstTempoValid;
  timeInfo.timeSigNumerator = 4;
  timeInfo.timeSigDenominator = 4;
  return &timeInfo;
}
