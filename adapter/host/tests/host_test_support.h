// What the host wrapper's tests stand on: a filter stand-in (VstHostOwner), a DirectX host's
// media-parameter UI callback that writes down what it is told, and the plug-in library copied
// into a folder of its own as a user installs it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "dshowbase/media_params_ui_callback.h"
#include "host/vst_host_owner.h"
#include "server/adapter_globals.h"

namespace hosttest {

class TestOwner : public VstHostOwner {
public:
  TestOwner();

  int32_t blockSize() const override { return frames; }
  void setBlockSize(int32_t value) override { frames = value; }
  const WAVEFORMATEX& streamFormat() const override { return stream; }
  const WAVEFORMATEX& outputFormat() const override { return output; }
  int32_t blockPosition() const override { return position; }
  int32_t timeBase() const override { return base; }
  bool transportStopped() const override { return stopped; }
  bool takeTransportChanged() override {
    const bool was = changed;
    changed = false;
    return was;
  }
  bool hostTempoAt(int64_t milliseconds, double* quarterNotes, double* beatsPerMinute) override {
    if (!tempoMap) return false;
    tempoMapTimes.push_back(milliseconds);
    if (quarterNotes) *quarterNotes = quarterNotesNow;
    if (beatsPerMinute) *beatsPerMinute = tempoNow;
    return true;
  }
  IMediaParamsUICallback* uiCallback() const override { return callback; }
  void repaintProgramBar() override { ++programBarRepaints; }
  void markDirty() override { ++dirtyMarks; }
  void rebuildProgramBanks() override { ++bankRebuilds; }
  const PlugDescriptor& descriptor() const override { return plug; }

  int32_t frames = 64;
  WAVEFORMATEX stream{};
  WAVEFORMATEX output{};
  int32_t position = 0;
  int32_t base = 0;
  bool stopped = true;
  bool changed = false;
  IMediaParamsUICallback* callback = nullptr;
  // A tempo map's answers, when tempoMap is set, and the times it was asked for.
  bool tempoMap = false;
  double quarterNotesNow = 0.0;
  double tempoNow = 120.0;
  std::vector<int64_t> tempoMapTimes;
  int programBarRepaints = 0;
  int dirtyMarks = 0;
  int bankRebuilds = 0;
  PlugDescriptor plug{};
};

// Each call as one line: "begin 3", "changed 3 0.25", "end 3".
class RecordingUiCallback : public IMediaParamsUICallback {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE ParamsBeginCapture(DWORD count, DWORD* indices) override;
  HRESULT STDMETHODCALLTYPE ParamsChanged(DWORD count, DWORD* indices, MP_DATA value) override;
  HRESULT STDMETHODCALLTYPE ParamsEndCapture(DWORD count, DWORD* indices) override;

  std::vector<std::string> calls;
};

// A fresh folder under the temporary one, removed with everything in it at the end.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // With its trailing backslash.
  const std::string& path() const { return folder; }

private:
  std::string folder;
};

// Copies file into folder under its own name; the new path, empty on failure.
std::string copyInto(const TempFolder& folder, const char* file);

}  // namespace hosttest
