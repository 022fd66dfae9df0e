/*
 * Builds and tears down a DirectShow filter around one VST plug-in, and answers the host's
 * questions about its pins, interfaces, latency and property page. The constructor makes the input
 * pin and first output pin, then loads the plug-in, whose output count decides the further pins,
 * the channel buffers and the instrument side. While the library is only registering, no plug-in
 * is loaded and the host pointer stays null, so code that uses it must check. Formats set on the
 * pins pass through applyFormat, which records them and passes the rate to the plug-in. The
 * plug-in's wrapper reads the shared stream and transport state back through the filter as its
 * owner.
 */
#include "filter/dx_plug_filter.h"

#include <uuids.h>
#include <vfwmsgs.h>

#include <cstring>
#include <new>

#include "filter/input_pin.h"
#include "filter/media_type_checks.h"
#include "filter/output_pin.h"
#include "filter/synth_port.h"
#include "host/panel_page.h"
#include "host/vst_host.h"

using dshowbase::CAutoLock;

namespace {

// Keeps the first failure: a result that already holds an error is left alone, and a null result
// is allowed.
void reportFailure(HRESULT* result, HRESULT failure) {
  if (result && SUCCEEDED(*result)) *result = failure;
}

}  // namespace

// The library path, both GUIDs and the descriptor are kept as pointers, not copies, so the
// caller's objects must outlive the filter.
DxPlugFilter::DxPlugFilter(const char* objectName, IUnknown* outer, const GUID& filterClsidIn, const GUID& pageClsidIn,
                           HRESULT* result, const char* libraryPathIn, PlugDescriptor* descriptorIn)
    : CBaseFilter(objectName, outer, &filterLock, filterClsidIn),
      CPersistStream(outer, result),
      libraryPath(libraryPathIn),
      filterClsid(&filterClsidIn),
      pageClsid(&pageClsidIn) {
  adapter::objectCreated();
  // Set before the VstHost is made, because the host gets this filter as its owner and
  // descriptor() dereferences this pointer.
  state.descriptor = descriptorIn;

  // The pins' own result codes are ignored; a filter without its input or primary output pin
  // is of no use, so failing to allocate one fails the creation.
  HRESULT pinResult = S_OK;
  inputPin = new (std::nothrow) InputPin(this, &pinResult);
  outputPins[0] = new (std::nothrow) OutputPin(this, &pinResult);
  outputPinCount = 1;
  if (!inputPin || !outputPins[0]) reportFailure(result, E_OUTOFMEMORY);

  // The plug-in must be loaded before createOutputPins, which asks the host for its output count
  // and names.
  if (!adapter::registering) {
    host = new (std::nothrow) VstHost(this);
    if (host) {
      host->loadPlugin(libraryPath);
      createOutputPins();
    } else {
      reportFailure(result, E_OUTOFMEMORY);
    }
  }

  if (host) {
    createSynthSide();
    rebuildProgramBanks();
  }

  if (host && !allocateChannelBuffers()) reportFailure(result, E_OUTOFMEMORY);

  bufferCapacity = kInitialBufferFrames;
  transport.transportStopped = true;
  // A new filter counts as unsaved, so a host that asks whether it is dirty will store its state.
  SetDirty(TRUE);
}

DxPlugFilter::~DxPlugFilter() {
  // What exists is freed, whatever the registering flag says now.
  freeChannelBuffers();
  releaseProgramBanks();
  state.timeConverter = nullptr;  // the instrument side's clocks go with it
  delete synth;
  synth = nullptr;
  // The instrument side and the banks have gone by now, and the pins go after the host, since
  // outputFormat(), which the host can call on its owner, reads the first output pin.
  if (host) {
    host->unloadPlugin();
    delete host;
    host = nullptr;
  }
  if (state.uiCallback) {
    state.uiCallback->Release();
    state.uiCallback = nullptr;
  }
  // The time converter, the queue's tempo interface, the bank objects and the event queue come
  // with the instrument input; none is held yet.
  adapter::objectDestroyed();
  for (int32_t i = 0; i < outputPinCount; ++i) {
    delete outputPins[i];
    outputPins[i] = nullptr;
  }
  delete inputPin;
  inputPin = nullptr;
}

// Pin 0 already exists from the constructor, so only the pins after it are made here. Each pin
// stands for two plug-in outputs and is named after the first: pin 1 takes the name of output 2,
// pin 2 that of output 4. A pin that cannot be allocated leaves a null slot, which still counts in
// outputPinCount.
void DxPlugFilter::createOutputPins() {
  outputPinCount = filter_rules::outputPinCountFor(host->outputCount());
  for (int32_t i = 1; i < outputPinCount; ++i) {
    char label[OutputPinNames::kMaxNameChars + 1] = {};
    host->getOutputName(2 * i, label);
    label[OutputPinNames::kMaxNameChars] = '\0';
    HRESULT pinResult = S_OK;
    outputPins[i] = new (std::nothrow) OutputPin(this, &pinResult, label);
  }
}

bool DxPlugFilter::allocateChannelBuffers() {
  const int32_t channels = host->channelCount();
  if (channels <= 0) return true;
  // The pointers start out null and the count is set before the loop, so when a later buffer
  // fails, freeChannelBuffers can walk the whole array and delete the empty slots harmlessly.
  channelBuffers = new (std::nothrow) float*[static_cast<size_t>(channels)]();
  if (!channelBuffers) return false;
  channelBufferCount = channels;
  for (int32_t c = 0; c < channels; ++c) {
    channelBuffers[c] = newChannelBuffer(kInitialBufferFrames);
    if (!channelBuffers[c]) {
      // Half a set would be read as a whole one.
      freeChannelBuffers();
      return false;
    }
  }
  return true;
}

namespace {
constexpr std::align_val_t kChannelAlignment{64};
}  // namespace

float* DxPlugFilter::newChannelBuffer(int32_t frames) {
  return new (kChannelAlignment, std::nothrow) float[static_cast<size_t>(frames)]();
}

// Memory from the aligned new must go back through the delete with the same alignment; a plain
// delete[] would not match it.
void DxPlugFilter::deleteChannelBuffer(float* buffer) { ::operator delete[](buffer, kChannelAlignment); }

void DxPlugFilter::freeChannelBuffers() {
  if (!channelBuffers) return;
  for (int32_t c = 0; c < channelBufferCount; ++c) deleteChannelBuffer(channelBuffers[c]);
  delete[] channelBuffers;
  channelBuffers = nullptr;
  channelBufferCount = 0;
}

OutputPin* DxPlugFilter::connectedOutput(int32_t index) const {
  if (index < 0 || index >= outputPinCount) return nullptr;
  OutputPin* pin = outputPins[index];
  return pin && pin->IsConnected() ? pin : nullptr;
}

// On failure neither the pin's record nor the stream format changes. Only the fixed WAVEFORMATEX
// part is copied, not any extension bytes behind it. The stream format follows the input alone,
// and is stored before the host is set up, so a host that reads it back sees the new one.
HRESULT DxPlugFilter::applyFormat(const AM_MEDIA_TYPE& type, Direction direction, WAVEFORMATEX& pinFormat) {
  // Nothing is taken from a type the pins would not accept.
  HRESULT result = media_type_checks::checkAccepted(type, stereoOnly());
  if (FAILED(result)) return result;
  std::memcpy(&pinFormat, type.pbFormat, sizeof(WAVEFORMATEX));
  if (direction == Direction::input) state.streamFormat = pinFormat;
  if (host) host->setSampleRateAndBlockSize(1, static_cast<int32_t>(pinFormat.nSamplesPerSec), state.blockSize);
  return S_OK;
}

// Without a first output pin the answer is a zeroed static record, so the returned reference stays
// valid.
const WAVEFORMATEX& DxPlugFilter::outputFormat() const {
  static const WAVEFORMATEX none = {};
  return outputPins[0] ? outputPins[0]->format() : none;
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::NonDelegatingQueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (IsEqualIID(iid, IID_IPanelLink)) return dshowbase::GetInterface(static_cast<IPanelLink*>(this), result);
  if (IsEqualIID(iid, IID_ISpecifyPropertyPages)) {
    return dshowbase::GetInterface(static_cast<ISpecifyPropertyPages*>(this), result);
  }
  if (IsEqualIID(iid, IID_IPersistStream)) return dshowbase::GetInterface(static_cast<IPersistStream*>(this), result);
  if (IsEqualIID(iid, IID_IMediaParams)) return dshowbase::GetInterface(static_cast<IMediaParams*>(this), result);
  if (IsEqualIID(iid, IID_IMediaParamInfo)) return dshowbase::GetInterface(static_cast<IMediaParamInfo*>(this), result);
  if (IsEqualIID(iid, IID_IAMLatency)) return dshowbase::GetInterface(static_cast<IAMLatency*>(this), result);
  if (IsEqualIID(iid, IID_IUICallbackSetter)) {
    return dshowbase::GetInterface(static_cast<IUICallbackSetter*>(this), result);
  }
  if (IsEqualIID(iid, IID_INotificationStub)) {
    return dshowbase::GetInterface(static_cast<INotificationStub*>(this), result);
  }
  // The instrument interfaces live in the synth object, not in this class, and are offered only
  // when it exists; otherwise the request falls through to the base.
  if (synth && IsEqualIID(iid, IID_ISynthPort)) return dshowbase::GetInterface(&synth->port, result);
  if (synth && IsEqualIID(iid, IID_ISourceSettings)) return dshowbase::GetInterface(&synth->settings, result);
  return CBaseFilter::NonDelegatingQueryInterface(iid, result);
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::GetLatency(REFERENCE_TIME* latency) {
  if (!latency) return E_POINTER;
  *latency = 0;
  // The rate is zero until an input format has been applied. Being 64-bit, it also keeps the
  // arithmetic below in 64 bits.
  const int64_t rate = state.streamFormat.nSamplesPerSec;
  if (!inputPin->IsConnected() || rate == 0) return VFW_E_NOT_CONNECTED;
  // Worked example: 1 frame at 44100 Hz gives (10000000 + 22050) / 44100 = 227 units, where plain
  // truncation would give 226, which is short of a whole frame.
  const int64_t frames = host ? host->latency() : 0;
  // 100 ns units, rounded, so that frames come back exactly at any rate.
  *latency = (frames * 10000000 + rate / 2) / rate;
  return S_OK;
}

int DxPlugFilter::GetPinCount() { return outputPinCount + 1; }

// Index 0 is the input and index n is outputPins[n - 1]; with two outputs the valid indices are 0
// to 2.
dshowbase::CBasePin* DxPlugFilter::GetPin(int index) {
  if (index == 0) return inputPin;
  if (index >= 1 && index <= outputPinCount) return outputPins[index - 1];
  return nullptr;
}

dshowbase::AMOVIESETUP_FILTER* DxPlugFilter::GetSetupData() { return &setupData(); }

// The record points into the two arrays, so they are static as well, and the 2 in it must match
// the number of entries in pins. The merit keeps the graph builder from choosing the filter by
// itself.
dshowbase::AMOVIESETUP_FILTER& DxPlugFilter::setupData() {
  static const dshowbase::AMOVIESETUP_MEDIATYPE audioTypes[] = {{&MEDIATYPE_Audio, &MEDIASUBTYPE_NULL}};
  static const dshowbase::AMOVIESETUP_PIN pins[] = {
      {L"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, L"Output", 1, audioTypes},
      {L"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, L"Input", 1, audioTypes},
  };
  static dshowbase::AMOVIESETUP_FILTER filter = {&CLSID_NULL, L"", MERIT_DO_NOT_USE, 2, pins};
  return filter;
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = *filterClsid;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::Stop() {
  // The state first: a sample that comes later, under streamLock, finds the filter stopped.
  const HRESULT result = CBaseFilter::Stop();
  // Waits for a block being processed under this lock to finish before the streaming flags change.
  CAutoLock guard(&streamLock);
  streaming = 0;
  resetPending = true;
  return result;
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::GetPages(CAUUID* pages) {
  if (!pages) return E_POINTER;
  pages->cElems = 0;
  // COM's task allocator is required, because the caller frees the array. The count stays 0 until
  // the memory is there.
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
  if (!pages->pElems) return E_OUTOFMEMORY;
  pages->cElems = 1;
  pages->pElems[0] = *pageClsid;
  return S_OK;
}

// The page is stored without a reference, and a null page ends the link; the page must unlink
// itself before it goes away. The filter is handed back without a reference too.
HRESULT STDMETHODCALLTYPE DxPlugFilter::LinkPage(PanelPage* page, IPanelLink** filterOut) {
  linkedPage = page;
  if (filterOut) *filterOut = this;
  return S_OK;
}

// Succeeds with a null host when no plug-in was loaded, so callers must check the pointer as well
// as the result.
HRESULT STDMETHODCALLTYPE DxPlugFilter::GetVstHost(VstHost** hostOut) {
  if (!hostOut) return E_POINTER;
  *hostOut = host;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::GetDescriptor(const PlugDescriptor** descriptorOut) {
  if (!descriptorOut) return E_POINTER;
  *descriptorOut = state.descriptor;
  return S_OK;
}

// Null clears the callback. The reference taken here is held until the next call or the
// destructor.
HRESULT STDMETHODCALLTYPE DxPlugFilter::SetUICallback(IMediaParamsUICallback* callback) {
  // The new one is held before the old one goes, in case they are the same object.
  if (callback) callback->AddRef();
  if (state.uiCallback) state.uiCallback->Release();
  state.uiCallback = callback;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::NotifyFirst(DWORD, DWORD, DWORD) { return S_OK; }
HRESULT STDMETHODCALLTYPE DxPlugFilter::NotifySecond(DWORD, DWORD, DWORD) { return S_OK; }

// Reading clears the flag, so one change is reported once: a second call answers false until the
// flag is set again.
bool DxPlugFilter::takeTransportChanged() {
  const bool changed = transport.transportChanged;
  transport.transportChanged = false;
  return changed;
}

void DxPlugFilter::repaintProgramBar() {
  if (linkedPage) linkedPage->repaintBar();
}

void DxPlugFilter::markDirty() { SetDirty(TRUE); }


