/*
 * Carries an instrument host's COM calls into the soft-synth event input. The two servers reach
 * the filter, the clocks and the input through side, and share the filter's identity and lifetime.
 * Calls that change the input or the clocks run under the filter's streamLock, while those that
 * read the bank lists take banksLock. Connect supplies the clocks by which host times become
 * samples, and Disconnect takes them away again.
 */
#include "filter/synth_port.h"

#include <objbase.h>

#include <cstdio>

#include "filter/dx_plug_filter.h"
#include "filter/name_list.h"
#include "host/vst_host.h"

using dshowbase::CAutoLock;

namespace {

// The time map's host time format in, the sample format out.
constexpr int32_t kHostTimeFormat = 3;
constexpr LONG kSampleFormat = 2;

// Both ends count and -1 passes for either value: (-1, 127) is accepted, (0, 128) is not.
bool inCheckedRange(LONG a, LONG b) { return a >= -1 && a <= 16383 && b >= -1 && b <= 127; }

}  // namespace

// Takes over the caller's reference without an AddRef of its own and gives back the one held
// before. Connecting twice to the same object therefore stays balanced, since each query brought a
// new reference. Null only drops the old one.
void HostClocks::setConverter(IHostTimeConverter* held) {
  if (converter) converter->Release();
  converter = held;
}

void HostClocks::setMap(IHostTimeMap* held) {
  if (map) map->Release();
  map = held;
}

void HostClocks::release() {
  setConverter(nullptr);
  setMap(nullptr);
}

// Without a converter these four answer 0, so a caller that divides by a result must check it
// first.
int64_t HostClocks::millisecondsAt(int64_t hostTime) { return converter ? converter->MillisecondsAt(hostTime) : 0; }
int64_t HostClocks::ticksAt(int64_t milliseconds) { return converter ? converter->TicksAt(milliseconds) : 0; }
int32_t HostClocks::ticksPerQuarterNote() { return converter ? converter->TicksPerQuarterNote() : 0; }
int32_t HostClocks::tempoAt(int64_t ticks) { return converter ? converter->TempoAt(ticks) : 0; }

// Convert overwrites the record, so each call builds a new one. Only the low 32 bits of the answer
// are kept, without sign: -1 comes out as 4294967295.
int64_t HostClocks::samplesAt(int64_t hostTime) {
  if (!map) return 0;
  HostTimeRecord record = {kHostTimeFormat, 0, hostTime};
  map->Convert(&record, kSampleFormat);
  return static_cast<int64_t>(static_cast<uint32_t>(static_cast<uint64_t>(record.value)));
}

int32_t HostSynthPlugin::getNumParams() { return host.getNumParams(); }
void HostSynthPlugin::setParameter(int32_t index, float value) { host.setParameter(index, value); }
void HostSynthPlugin::setProgram(int32_t index) { host.setProgram(index); }

// The input keeps references to transport and plugin, so both must outlive it. The NRPN switch is
// kept here as well because ParameterNames depends on it.
SynthSide::SynthSide(DxPlugFilter& owner, VstHost& wrapper, TransportState& transport, bool noNrpn)
    : filter(owner), host(wrapper), plugin(wrapper), input(transport, plugin), noNrpnControl(noNrpn) {
  input.setNoNrpnControl(noNrpn);
}

// Both servers are parts of the filter: its identity and its reference count.
HRESULT STDMETHODCALLTYPE SynthPortServer::QueryInterface(REFIID iid, void** result) {
  return side.filter.GetOwner()->QueryInterface(iid, result);
}
ULONG STDMETHODCALLTYPE SynthPortServer::AddRef() { return side.filter.GetOwner()->AddRef(); }
ULONG STDMETHODCALLTYPE SynthPortServer::Release() { return side.filter.GetOwner()->Release(); }

HRESULT STDMETHODCALLTYPE SourceSettingsServer::QueryInterface(REFIID iid, void** result) {
  return side.filter.GetOwner()->QueryInterface(iid, result);
}
ULONG STDMETHODCALLTYPE SourceSettingsServer::AddRef() { return side.filter.GetOwner()->AddRef(); }
ULONG STDMETHODCALLTYPE SourceSettingsServer::Release() { return side.filter.GetOwner()->Release(); }

// The map is asked for only once the converter is found. A host with a converter but no map gets
// the failure code, yet the converter stays connected and times go through its milliseconds.
HRESULT STDMETHODCALLTYPE SynthPortServer::Connect(IUnknown* hostObject) {
  if (!hostObject) return E_POINTER;
  CAutoLock guard(&side.filter.streamLock);
  IHostTimeConverter* converter = nullptr;
  HRESULT hr = hostObject->QueryInterface(IID_IHostTimeConverter, reinterpret_cast<void**>(&converter));
  side.clocks.setConverter(SUCCEEDED(hr) ? converter : nullptr);
  side.filter.state.timeConverter = side.clocks.hasConverter() ? &side.clocks : nullptr;
  if (SUCCEEDED(hr)) {
    IHostTimeMap* map = nullptr;
    hr = hostObject->QueryInterface(IID_IHostTimeMap, reinterpret_cast<void**>(&map));
    side.clocks.setMap(SUCCEEDED(hr) ? map : nullptr);
  }
  // One clocks object plays both roles. Null marks a missing one, which the 0 that clocks would
  // answer could not tell apart from a real time.
  side.input.connect(side.clocks.hasConverter() ? &side.clocks : nullptr, side.clocks.hasMap() ? &side.clocks : nullptr);
  // The caller's reference stays the caller's: the filter holds its own through the queries.
  return FAILED(hr) ? hr : S_OK;
}

HRESULT STDMETHODCALLTYPE SynthPortServer::Disconnect() {
  CAutoLock guard(&side.filter.streamLock);
  // The input and the filter state let go of the clocks before the host's objects are released.
  side.input.disconnect();
  side.filter.state.timeConverter = nullptr;
  side.clocks.release();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE SynthPortServer::Start(LONGLONG time) {
  CAutoLock guard(&side.filter.streamLock);
  // The input holds its own copy of the rate, so it is refreshed before the start time is handed
  // over.
  side.input.setSampleRate(side.filter.state.streamFormat.nSamplesPerSec);
  side.input.start(time);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE SynthPortServer::Loop(LONGLONG start, LONGLONG end) {
  CAutoLock guard(&side.filter.streamLock);
  side.input.setSampleRate(side.filter.state.streamFormat.nSamplesPerSec);
  side.input.loop(start, end);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE SynthPortServer::Stop(LONG argument) {
  CAutoLock guard(&side.filter.streamLock);
  side.input.stop(argument);
  return S_OK;
}

// A failing Count is answered as an empty list, and an event that cannot be fetched is skipped
// without ending the loop.
HRESULT STDMETHODCALLTYPE SynthPortServer::Events(DWORD, DWORD, LONG source, IHostEventList* list) {
  std::fputs("events\n", stdout);
  if (!list) return E_POINTER;
  LONG count = 0;
  if (FAILED(list->Count(&count))) return S_OK;
  CAutoLock guard(&side.filter.streamLock);
  for (LONG i = 0; i < count; ++i) {
    HostEvent event;
    if (SUCCEEDED(list->Get(i, event.bytes))) side.input.addHostEvent(source, event);
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE SynthPortServer::LiveMidi(LONG source, ILiveMidiList* list) {
  if (!list) return E_POINTER;
  CAutoLock guard(&side.filter.streamLock);
  side.input.setSampleRate(side.filter.state.streamFormat.nSamplesPerSec);
  // Bounded by what the queue can hold, so a list that never ends cannot hold the stream.
  for (size_t n = 0; n < EventQueue::kReadyCapacity; ++n) {
    LiveMessage message;
    LONGLONG time = 0;
    // Any answer but S_OK ends the list, S_FALSE included. Messages beyond the bound are not
    // fetched in this call.
    if (list->Next(&time, &message.status, &message.data1, &message.data2) != S_OK) break;
    message.time = time;
    side.input.addLiveMidi(source, &message, 1);
  }
  return S_OK;
}

// The caller owns the array and frees it with CoTaskMemFree, even when count is 0, as room for at
// least one entry is allocated. Three banks give 0, 1, 2.
HRESULT STDMETHODCALLTYPE SynthPortServer::BankIndexes(LONG** indexes, LONG* count) {
  if (!indexes || !count) return E_POINTER;
  CAutoLock guard(&side.filter.banksLock);
  const LONG banks = static_cast<LONG>(side.filter.banks.size());
  *indexes = static_cast<LONG*>(CoTaskMemAlloc(sizeof(LONG) * static_cast<size_t>(banks > 0 ? banks : 1)));
  if (!*indexes) return E_OUTOFMEMORY;
  for (LONG i = 0; i < banks; ++i) (*indexes)[i] = i;
  *count = banks;
  return S_OK;
}

// Both answers for a pair in range are success codes, so a caller must compare with S_FALSE or
// S_OK; SUCCEEDED cannot tell them apart.
HRESULT STDMETHODCALLTYPE SynthPortServer::CheckRange(LONG a, LONG b) { return inCheckedRange(a, b) ? S_FALSE : E_INVALIDARG; }
HRESULT STDMETHODCALLTYPE SynthPortServer::CheckRangeOk(LONG a, LONG b) { return inCheckedRange(a, b) ? S_OK : E_INVALIDARG; }

HRESULT STDMETHODCALLTYPE SynthPortServer::Bank(LONG index, INameList** bank) {
  if (!bank) return E_POINTER;
  *bank = nullptr;
  CAutoLock guard(&side.filter.banksLock);
  // A negative index means the first bank; one past the end gives S_FALSE and a null bank.
  if (index < 0) index = 0;
  if (static_cast<size_t>(index) >= side.filter.banks.size()) return S_FALSE;
  return side.filter.banks[static_cast<size_t>(index)]->QueryInterface(IID_INameList, reinterpret_cast<void**>(bank));
}

// These keep their places in the vtable, so that ParameterNames stays at slot 17.
HRESULT STDMETHODCALLTYPE SynthPortServer::Unused14(DWORD, DWORD, DWORD) { return S_FALSE; }
HRESULT STDMETHODCALLTYPE SynthPortServer::Unused15(DWORD) { return S_FALSE; }
HRESULT STDMETHODCALLTYPE SynthPortServer::Unused16(DWORD) { return S_FALSE; }

HRESULT STDMETHODCALLTYPE SynthPortServer::ParameterNames(INameList** names) {
  if (!names) return E_POINTER;
  *names = nullptr;
  if (side.noNrpnControl) return S_FALSE;
  const int32_t count = side.host.getNumParams();
  NameList* list = NameList::create(side.filter.libraryPath ? side.filter.libraryPath : "", count);
  if (!list) return E_OUTOFMEMORY;
  // This reference keeps the list alive while it is filled. It is dropped on every way out, which
  // leaves the caller with just the one from QueryInterface.
  list->AddRef();
  for (int32_t i = 0; i < count; ++i) {
    // Cleared for each parameter, so a name the plug-in leaves unwritten is empty and not the
    // previous one; the last byte is then forced to 0 to end a name that fills the buffer.
    char text[32] = {};
    side.host.getParameterName(i, text);
    text[31] = 0;
    if (!list->setName(i, text)) {
      list->Release();
      return E_OUTOFMEMORY;
    }
  }
  const HRESULT hr = list->QueryInterface(IID_INameList, reinterpret_cast<void**>(names));
  list->Release();
  return hr;
}

// The input reports nothing back, so a kind it does not know is answered with S_OK too.
HRESULT STDMETHODCALLTYPE SourceSettingsServer::Apply(const SourceSettingMessage* message) {
  if (!message) return E_POINTER;
  CAutoLock guard(&side.filter.streamLock);
  side.input.applySourceSetting(message->kind, message->source, message->value, message->mask);
  return S_OK;
}
