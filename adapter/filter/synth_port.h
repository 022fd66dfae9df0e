// The instrument side of a filter: the host's transport, events and live MIDI through
// ISynthPort, per-source settings through ISourceSettings, both feeding the portable SynthInput;
// and the host's time converter and time map wrapped as the clocks the input converts with.
// Only an instrument entry's filter has one.
#pragma once

#include <windows.h>

#include "filter/synth/host_time.h"
#include "filter/synth/synth_input.h"
#include "filter/synth_host_interfaces.h"

class DxPlugFilter;
class VstHost;

// The host's COM clocks as the portable ones; either may be missing.
class HostClocks : public HostTimeConverter, public HostTimeMap {
public:
  HostClocks() = default;
  HostClocks(const HostClocks&) = delete;
  HostClocks& operator=(const HostClocks&) = delete;
  ~HostClocks() { release(); }

  void setConverter(IHostTimeConverter* held);  // takes over the reference
  void setMap(IHostTimeMap* held);
  void release();
  bool hasConverter() const { return converter != nullptr; }
  bool hasMap() const { return map != nullptr; }

  int64_t millisecondsAt(int64_t hostTime) override;
  int64_t ticksAt(int64_t milliseconds) override;
  int32_t ticksPerQuarterNote() override;
  int32_t tempoAt(int64_t ticks) override;
  int64_t samplesAt(int64_t hostTime) override;

private:
  IHostTimeConverter* converter = nullptr;
  IHostTimeMap* map = nullptr;
};

// The plug-in as the event input changes it.
class HostSynthPlugin : public SynthPlugin {
public:
  explicit HostSynthPlugin(VstHost& wrapper) : host(wrapper) {}
  int32_t getNumParams() override;
  void setParameter(int32_t index, float value) override;
  void setProgram(int32_t index) override;

private:
  VstHost& host;
};

class SynthSide;

class SynthPortServer : public ISynthPort {
public:
  explicit SynthPortServer(SynthSide& owner) : side(owner) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE Connect(IUnknown* hostObject) override;
  HRESULT STDMETHODCALLTYPE Disconnect() override;
  HRESULT STDMETHODCALLTYPE Start(LONGLONG time) override;
  HRESULT STDMETHODCALLTYPE Loop(LONGLONG start, LONGLONG end) override;
  HRESULT STDMETHODCALLTYPE Stop(LONG argument) override;
  HRESULT STDMETHODCALLTYPE Events(DWORD, DWORD, LONG source, IHostEventList* list) override;
  HRESULT STDMETHODCALLTYPE LiveMidi(LONG source, ILiveMidiList* list) override;
  HRESULT STDMETHODCALLTYPE BankIndexes(LONG** indexes, LONG* count) override;
  HRESULT STDMETHODCALLTYPE CheckRange(LONG a, LONG b) override;
  HRESULT STDMETHODCALLTYPE CheckRangeOk(LONG a, LONG b) override;
  HRESULT STDMETHODCALLTYPE Bank(LONG index, INameList** bank) override;
  HRESULT STDMETHODCALLTYPE Unused14(DWORD, DWORD, DWORD) override;
  HRESULT STDMETHODCALLTYPE Unused15(DWORD) override;
  HRESULT STDMETHODCALLTYPE Unused16(DWORD) override;
  HRESULT STDMETHODCALLTYPE ParameterNames(INameList** names) override;

private:
  SynthSide& side;
};

class SourceSettingsServer : public ISourceSettings {
public:
  explicit SourceSettingsServer(SynthSide& owner) : side(owner) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE Apply(const SourceSettingMessage* message) override;

private:
  SynthSide& side;
};

class SynthSide {
public:
  SynthSide(DxPlugFilter& owner, VstHost& host, TransportState& transport, bool noNrpnControl);
  SynthSide(const SynthSide&) = delete;
  SynthSide& operator=(const SynthSide&) = delete;

  DxPlugFilter& filter;
  VstHost& host;
  HostSynthPlugin plugin;
  SynthInput input;
  HostClocks clocks;
  SynthPortServer port{*this};
  SourceSettingsServer settings{*this};
  bool noNrpnControl;
};
