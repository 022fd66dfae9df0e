// DxPlugFilter: the DirectX plug-in object. A DirectShow filter with one audio input pin and
// one or more audio output pins around one VST plug-in, which it loads through its VstHost.
#pragma once

#include <windows.h>
#include <mmreg.h>
#include <ocidl.h>
#include <medparam.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dshowbase/base_filter.h"
#include "dshowbase/persist_stream.h"
#include "filter/audio_format_rules.h"
#include "filter/automation_envelope.h"
#include "host/panel_link.h"
#include "filter/synth/synth_input.h"
#include "filter/ui_callback_setter.h"
#include "host/vst_host_owner.h"
#include "server/adapter_globals.h"
#include "vst2_interface.h"

class VstHost;
class InputPin;
class OutputPin;

class NameList;
class SynthSide;

class DxPlugFilter : public dshowbase::CBaseFilter,
                     public dshowbase::CPersistStream,
                     public IMediaParams,
                     public IMediaParamInfo,
                     public IAMLatency,
                     public ISpecifyPropertyPages,
                     public IPanelLink,
                     public IUICallbackSetter,
                     public INotificationStub,
                     public VstHostOwner {
public:
  DxPlugFilter(const char* objectName, IUnknown* outer, const GUID& filterClsid, const GUID& pageClsid,
               HRESULT* result, const char* libraryPath, PlugDescriptor* descriptor);
  ~DxPlugFilter() override;

  DECLARE_IUNKNOWN

  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** result) override;
  int GetPinCount() override;
  dshowbase::CBasePin* GetPin(int index) override;
  dshowbase::AMOVIESETUP_FILTER* GetSetupData() override;

  // The one setup record of the library; registration points its CLSID and name at the entry
  // it is registering before it creates the filter.
  static dshowbase::AMOVIESETUP_FILTER& setupData();

  // IPersist, through IBaseFilter and IPersistStream.
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
  // IMediaFilter
  HRESULT STDMETHODCALLTYPE Stop() override;

  // ISpecifyPropertyPages
  HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pages) override;

  // IPanelLink
  HRESULT STDMETHODCALLTYPE LinkPage(PanelPage* page, IPanelLink** filterOut) override;
  HRESULT STDMETHODCALLTYPE GetVstHost(VstHost** hostOut) override;
  HRESULT STDMETHODCALLTYPE GetDescriptor(const PlugDescriptor** descriptorOut) override;

  // IMediaParams
  HRESULT STDMETHODCALLTYPE AddEnvelope(DWORD index, DWORD count, MP_ENVELOPE_SEGMENT* segments) override;
  HRESULT STDMETHODCALLTYPE FlushEnvelope(DWORD index, REFERENCE_TIME start, REFERENCE_TIME end) override;
  HRESULT STDMETHODCALLTYPE GetParam(DWORD index, MP_DATA* value) override;
  HRESULT STDMETHODCALLTYPE SetParam(DWORD index, MP_DATA value) override;
  HRESULT STDMETHODCALLTYPE SetTimeFormat(GUID format, MP_TIMEDATA data) override;

  // IMediaParamInfo
  HRESULT STDMETHODCALLTYPE GetParamCount(DWORD* count) override;
  HRESULT STDMETHODCALLTYPE GetParamInfo(DWORD index, MP_PARAMINFO* info) override;
  HRESULT STDMETHODCALLTYPE GetParamText(DWORD index, WCHAR** text) override;
  HRESULT STDMETHODCALLTYPE GetNumTimeFormats(DWORD* count) override;
  HRESULT STDMETHODCALLTYPE GetSupportedTimeFormat(DWORD index, GUID* format) override;
  HRESULT STDMETHODCALLTYPE GetCurrentTimeFormat(GUID* format, MP_TIMEDATA* data) override;

  // IAMLatency: the plug-in's delay (its initialDelay, as it reported it when last set up, which
  // connecting does) at the stream's rate, so that a host can align the output with the input;
  // VFW_E_NOT_CONNECTED before a rate is known.
  HRESULT STDMETHODCALLTYPE GetLatency(REFERENCE_TIME* latency) override;

  // IUICallbackSetter
  HRESULT STDMETHODCALLTYPE SetUICallback(IMediaParamsUICallback* callback) override;

  // INotificationStub
  HRESULT STDMETHODCALLTYPE NotifyFirst(DWORD a, DWORD b, DWORD c) override;
  HRESULT STDMETHODCALLTYPE NotifySecond(DWORD a, DWORD b, DWORD c) override;

  // CPersistStream
  HRESULT WriteToStream(IStream* stream) override;
  HRESULT ReadFromStream(IStream* stream) override;
  int SizeMax() override;

  // VstHostOwner
  int32_t blockSize() const override { return state.blockSize; }
  void setBlockSize(int32_t frames) override { state.blockSize = frames; }
  const WAVEFORMATEX& streamFormat() const override { return state.streamFormat; }
  const WAVEFORMATEX& outputFormat() const override;
  int32_t blockPosition() const override { return transport.blockPosition; }
  int32_t timeBase() const override { return transport.timeBase; }
  bool transportStopped() const override { return transport.transportStopped; }
  bool takeTransportChanged() override;
  bool hostTempoAt(int64_t milliseconds, double* quarterNotes, double* beatsPerMinute) override;
  // The instrument host's tempo map, or null.
  HostTimeConverter* timeConverter() const { return state.timeConverter; }
  IMediaParamsUICallback* uiCallback() const override { return state.uiCallback; }
  void repaintProgramBar() override;
  void markDirty() override;
  void rebuildProgramBanks() override;
  const PlugDescriptor& descriptor() const override { return *state.descriptor; }

  // For the property page and the tests.
  VstHost* vstHost() const { return host; }
  bool stereoOnly() const { return state.descriptor->stereoOnly != 0; }

  // The instrument input's pass for one block, for the streaming pass: collects the events due
  // in the next frames into synthEvents() and answers how many frames the block may run (fewer
  // when a loop jump falls inside it); the caller processes them with those events, then
  // advances the stream position. A filter that is no instrument answers frames, no events.
  int32_t runSynthBlock(int32_t frames);
  VstEvents* synthEvents();
  // After each block: the stream position moves on by the frames the block ran.
  void advanceStreamPosition(int32_t frames) { advanceBlockPosition(transport, frames); }

  static constexpr int32_t kInitialBufferFrames = 32768;

private:
  friend class InputPin;
  friend class OutputPin;

  enum class Direction { input, output };
  // Takes the format of a type just set on a pin into that pin's record (and, for the input,
  // into the stream format): the plug-in is set up again for its rate.
  HRESULT applyFormat(const AM_MEDIA_TYPE& type, Direction direction, WAVEFORMATEX& pinFormat);
  // The connected output pin i, or null.
  OutputPin* connectedOutput(int32_t index) const;
  void createOutputPins();
  // One zeroed buffer per host channel; false (and none) when memory runs out.
  bool allocateChannelBuffers();
  // Buffers of at least frames each; false, with the old ones kept, when memory runs out.
  bool growChannelBuffers(int32_t frames);
  void freeChannelBuffers();
  // A zeroed channel buffer of frames floats on a cache line, where the conversions' vector loads
  // and stores never split one; null when memory runs out.
  static float* newChannelBuffer(int32_t frames);
  static void deleteChannelBuffer(float* buffer);
  bool validParamIndex(DWORD index) const;

  // The streaming pass, under the input pin's receive lock: the block is processed under
  // streamLock, then delivered without it. VFW_E_WRONG_STATE while stopped, with nothing changed.
  HRESULT receive(IMediaSample* sample);
  struct BlockResult {
    bool processed = false;  // else the sample goes on unchanged
    int32_t frames = 0;
  };
  void startStreamingIfStopped();
  BlockResult processBlock(IMediaSample* sample);
  // Applies the automation points due in a block.
  void playAutomation(bool timed, REFERENCE_TIME start, REFERENCE_TIME stop, int32_t advance);
  // The processed channels, written into out's buffer in the stream format and delivered;
  // changed: the new type the input sample carried, passed on with fresh samples.
  void deliverOutputs(IMediaSample* input, int32_t frames, const AM_MEDIA_TYPE* changed);
  // The input sample's times and flags, which every fresh output sample carries.
  struct SampleProperties {
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    LONGLONG mediaStart = 0;
    LONGLONG mediaStop = 0;
    bool hasStart = false;
    bool hasStop = false;
    bool hasMediaTimes = false;
    bool discontinuity = false;
    bool syncPoint = false;
    bool preroll = false;
    static SampleProperties of(IMediaSample* input);
    // A sample from pin's allocator carrying them (and changed, if the input carried a new type),
    // or null when the allocator has none; the caller releases it.
    IMediaSample* freshSample(OutputPin& pin, const AM_MEDIA_TYPE* changed);
  };
  // A type a sample carries: accepted by the pins and by every connected downstream pin.
  HRESULT checkSampleType(const AM_MEDIA_TYPE& type);
  void switchStreamType(const AM_MEDIA_TYPE& type);

  // What the host wrapper reads and writes through VstHostOwner.
  struct HostFacing {
    int32_t blockSize = 64;
    WAVEFORMATEX streamFormat = {};  // the input's, which every output carries too
    HostTimeConverter* timeConverter = nullptr;
    IMediaParamsUICallback* uiCallback = nullptr;
    PlugDescriptor* descriptor = nullptr;
  };

  dshowbase::CCritSec filterLock;
  InputPin* inputPin = nullptr;
  OutputPin* outputPins[filter_rules::kMaxOutputPins] = {};
  int32_t outputPinCount = 1;
  // Recursive: persistence takes it and asks for the size, which takes it again. Fair, so that
  // a host saving in a loop cannot keep the audio out.
  dshowbase::CFairCritSec streamLock;
  // Held while a save or a load walks the programs, and by SetParam, so that a host's direct
  // change lands in the current program and not in one the walk has selected for a moment. Taken
  // after streamLock, never before it; SetParam takes it alone and so never waits for a block.
  dshowbase::CCritSec programLock;
  const char* libraryPath;
  const GUID* filterClsid;
  const GUID* pageClsid;
  PanelPage* linkedPage = nullptr;
  VstHost* host = nullptr;
  int32_t samplesSinceStart = 0;
  float** channelBuffers = nullptr;
  int32_t channelBufferCount = 0;
  int32_t bufferCapacity = 0;
  int32_t streaming = 0;
  // Set by a flush or Stop: the next block starts the plug-in clean, if it has played since.
  bool resetPending = false;
  bool playedSinceReset = false;
  AutomationEnvelope envelope;
  HostFacing state;

  // The instrument side and the program banks. The transport position is the host wrapper's
  // time information and the event input's clock alike.
  friend class SynthPortServer;
  friend class SourceSettingsServer;
  void createSynthSide();
  void releaseProgramBanks();
  TransportState transport;
  SynthSide* synth = nullptr;  // instrument entries only
  // Apart from streamLock, so that a rename or a load does not wait for a delivery.
  dshowbase::CCritSec banksLock;
  std::vector<NameList*> banks;  // each held once, under banksLock
  bool applyingState = false;    // renames while a state loads rebuild the banks once, at the end
};
