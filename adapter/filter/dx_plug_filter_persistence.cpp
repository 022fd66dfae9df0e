// The filter's saved state: the plug-in's whole bank after the base's version header. The bytes
// are laid out and parsed by the state codec; this file only moves them between an IStream, the
// codec and the VST host wrapper, under streamLock so no block is processed meanwhile.
#include <vfwmsgs.h>

#include <algorithm>
#include <climits>
#include <new>
#include <optional>
#include <vector>

#include "filter/codec/state_transfer.h"
#include "filter/codec/state_writer.h"
#include "filter/dx_plug_filter.h"
#include "host/vst_host.h"
#include "vst2_interface.h"

using dshowbase::CAutoLock;

namespace {

// The host wrapper as the codec's plug-in; the bank chunk, never a single program's.
class HostState : public StatePlugin {
public:
  explicit HostState(VstHost& wrapper) : host(wrapper) {}
  bool programsAreChunks() override {
    const AEffect* effect = host.effect();
    return effect && (effect->flags & effFlagsProgramChunks) != 0;
  }
  int32_t getNumPrograms() override { return host.getNumPrograms(); }
  int32_t getNumParams() override { return host.getNumParams(); }
  int32_t getProgram() override { return host.getProgram(); }
  void setProgram(int32_t index) override { host.setProgram(index); }
  void getProgramName(int32_t index, char* name) override { host.getProgramName(index, name); }
  void setProgramName(int32_t index, char* name) override { host.setProgramName(index, name); }
  float getParameter(int32_t index) override { return host.getParameter(index); }
  void setParameter(int32_t index, float value) override { host.setParameter(index, value); }
  int32_t getBankChunk(void** data) override { return host.getChunk(false, data); }
  void setBankChunk(int32_t size, void* data) override { host.setChunk(false, size, data); }
  void beginProgramChanges() override { host.beginSetProgram(); }
  void endProgramChanges() override { host.endSetProgram(); }

private:
  VstHost& host;
};

// An IStream as the codec's byte source. The bytes still to come are learnt once, through Stat
// or else by seeking to the end and back; a stream that tells neither is read as it comes.
class StreamSource : public ByteSource {
public:
  explicit StreamSource(IStream* from) : stream(from), left(measure(from)) {}

  size_t read(void* dst, size_t n) override {
    size_t total = 0;
    auto* bytes = static_cast<uint8_t*>(dst);
    while (total < n) {
      const ULONG ask = static_cast<ULONG>(std::min<size_t>(n - total, ULONG_MAX));
      ULONG got = 0;
      const HRESULT hr = stream->Read(bytes + total, ask, &got);
      if (FAILED(hr)) failed = true;
      if (FAILED(hr) || got == 0) break;
      total += got;
    }
    return total;
  }
  std::optional<uint64_t> remaining() const override { return left; }
  // A Read that reported an error, rather than the stream just ending.
  bool readFailed() const { return failed; }

private:
  static std::optional<uint64_t> measure(IStream* stream) {
    LARGE_INTEGER zero = {};
    ULARGE_INTEGER here = {};
    if (FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &here))) return std::nullopt;
    STATSTG info = {};
    if (SUCCEEDED(stream->Stat(&info, STATFLAG_NONAME))) {
      return info.cbSize.QuadPart > here.QuadPart ? info.cbSize.QuadPart - here.QuadPart : 0;
    }
    ULARGE_INTEGER end = {};
    if (FAILED(stream->Seek(zero, STREAM_SEEK_END, &end))) return std::nullopt;
    LARGE_INTEGER back = {};
    back.QuadPart = static_cast<LONGLONG>(here.QuadPart);
    if (FAILED(stream->Seek(back, STREAM_SEEK_SET, nullptr))) return std::nullopt;
    return end.QuadPart > here.QuadPart ? end.QuadPart - here.QuadPart : 0;
  }

  IStream* stream;
  std::optional<uint64_t> left;
  bool failed = false;
};

}  // namespace

HRESULT DxPlugFilter::WriteToStream(IStream* stream) {
  if (!stream) return E_POINTER;
  if (!host) return E_UNEXPECTED;
  std::vector<uint8_t> bytes;
  try {
    SavedState bank;
    {
      // Only the walk through the programs keeps the blocks out; the bytes are made and written
      // after it.
      CAutoLock guard(&streamLock);
      CAutoLock walking(&programLock);
      HostState plugin(*host);
      bank = collectState(plugin);
    }
    bytes = encodeState(bank);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  // A stream that takes fewer bytes than the state holds would leave a project that cannot be
  // opened again, so the host hears of it.
  ULONG written = 0;
  const HRESULT hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  if (FAILED(hr)) return hr;
  if (written != bytes.size()) return STG_E_MEDIUMFULL;
  markDirty();
  return S_OK;
}

HRESULT DxPlugFilter::ReadFromStream(IStream* stream) {
  if (!stream) return E_POINTER;
  if (!host) return E_UNEXPECTED;
  StreamSource source(stream);
  HostState plugin(*host);
  // The stream is read whole before the audio path's lock is taken; only the plug-in's changes
  // keep the blocks out.
  SavedState bank;
  const PluginCounts counts{static_cast<uint32_t>(std::max(plugin.getNumPrograms(), 0)),
                            static_cast<uint32_t>(std::max(plugin.getNumParams(), 0))};
  const StateError error = readState(source, counts, bank);
  if (error == StateError::outOfMemory) return E_OUTOFMEMORY;
  if (error != StateError::none) return source.readFailed() ? E_FAIL : VFW_E_INVALID_FILE_FORMAT;
  {
    CAutoLock guard(&streamLock);
    CAutoLock walking(&programLock);
    applyingState = true;
    applyState(bank, plugin);
    applyingState = false;
  }
  rebuildProgramBanks();
  markDirty();
  return S_OK;
}

int DxPlugFilter::SizeMax() {
  CAutoLock guard(&streamLock);
  if (!host) return 0;
  HostState plugin(*host);
  uint64_t size = 0;
  if (plugin.programsAreChunks()) {
    void* data = nullptr;
    const int32_t chunk = plugin.getBankChunk(&data);
    size = stateSizeMaxForChunk(chunk > 0 ? static_cast<uint64_t>(chunk) : 0);
  } else {
    const int32_t programs = plugin.getNumPrograms();
    const int32_t params = plugin.getNumParams();
    size = stateSizeMaxForPrograms(programs > 0 ? static_cast<uint64_t>(programs) : 0,
                                   params > 0 ? static_cast<uint64_t>(params) : 0);
  }
  return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}
