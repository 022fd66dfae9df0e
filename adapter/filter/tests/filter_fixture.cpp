/*
 * Gives the filter tests their surroundings: a plug-in copied to a temporary folder, a descriptor
 * that points at it, a filter held by reference, a DirectShow graph and hand-made audio types. A
 * test usually needs them in that order, since the descriptor carries the path and the filter is
 * built from the descriptor. Interface pointers returned here carry a reference that the caller
 * must release, and null stands for failure.
 */
#include "filter_fixture.h"

#include <mmreg.h>
#include <control.h>
#include <uuids.h>

#include <cstring>

#include "dshowbase/base_pin.h"
#include "dshowbase/media_type.h"

namespace filter_test {

// Only a path that starts with a slash is changed: /tmp/a.dll becomes Z:\tmp\a.dll, and others
// come back as they are.
std::string nativePath(std::string path) {
  if (!path.empty() && path[0] == '/') {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    path = "Z:" + path;
  }
  return path;
}

InstalledPlugin::InstalledPlugin(const std::string& builtFile, const char* fileName) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  char unique[MAX_PATH] = {};
  // With 0 as the number, Windows picks a name not yet in use and creates the file to reserve it.
  GetTempFileNameA(temp, "flt", 0, unique);
  // GetTempFileName made a file of that name; the folder takes its place.
  DeleteFileA(unique);
  folder = unique;
  CreateDirectoryA(folder.c_str(), nullptr);
  file = folder + "\\" + fileName;
  copied = CopyFileA(nativePath(builtFile).c_str(), file.c_str(), FALSE) != 0;
}

InstalledPlugin::~InstalledPlugin() {
  // The file goes first because RemoveDirectory works only on an empty folder; anything else a
  // test leaves there keeps the folder in place.
  DeleteFileA(file.c_str());
  RemoveDirectoryA(folder.c_str());
}

PlugDescriptor descriptorFor(const std::string& path) {
  PlugDescriptor entry = {};
  entry.filterClsid = {0x3a7c1e52, 0x9b04, 0x4d6f, {0xa1, 0xc8, 0x52, 0xe0, 0x7b, 0x9d, 0x4f, 0x10}};
  entry.pageClsid = {0x6e2b9d84, 0x1f37, 0x4a05, {0xb9, 0xe2, 0x0c, 0x4d, 0x8a, 0x71, 0xe3, 0xb6}};
  std::strcpy(entry.displayName, "Orvik Lindrel DX");
  // One byte less than the field is copied, so the zeroed last byte ends the string; a longer path
  // is cut.
  std::strncpy(entry.libraryPath, path.c_str(), sizeof entry.libraryPath - 1);
  // The length comes from the field, not the literal, so a literal must have at least as many
  // bytes as the field, its terminator included.
  std::memcpy(entry.shortFileName, "ORVIK_~1.DLL", sizeof entry.shortFileName);
  std::memcpy(entry.vstUniqueId, "OVLD", sizeof entry.vstUniqueId);
  entry.vstInputs = 2;
  entry.vstOutputs = 2;
  entry.vstPrograms = 64;
  entry.registerEntry = 1;
  entry.editorWidth = 640;
  entry.editorHeight = 437;
  entry.stereoOnly = 1;
  return entry;
}

FilterHandle::FilterHandle(PlugDescriptor& entry)
    : filter(new DxPlugFilter(entry.displayName, nullptr, entry.filterClsid, entry.pageClsid, &result,
                              entry.libraryPath, &entry)) {
  filter->NonDelegatingAddRef();
}

// Dropping the reference instead of deleting lets the filter outlive the handle while someone
// still holds an interface to it.
FilterHandle::~FilterHandle() { filter->NonDelegatingRelease(); }

IBaseFilter* FilterHandle::baseFilter() const {
  IBaseFilter* base = nullptr;
  filter->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&base));
  return base;
}

IPin* FilterHandle::pin(int index) const {
  dshowbase::CBasePin* found = filter->GetPin(index);
  if (!found) return nullptr;
  IPin* served = nullptr;
  found->NonDelegatingQueryInterface(IID_IPin, reinterpret_cast<void**>(&served));
  return served;
}

// COM must already be initialised on this thread. If creation fails, builder is null and the
// destructor does nothing.
Graph::Graph() {
  CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, reinterpret_cast<void**>(&builder));
}

Graph::~Graph() {
  if (!builder) return;
  stop();
  // Taking every filter out disconnects it before the graph and the filters go.
  IEnumFilters* filters = nullptr;
  // A new enumerator is made for each round, because removing a filter puts an existing one out of
  // step with the graph.
  while (builder->EnumFilters(&filters) == S_OK) {
    IBaseFilter* filter = nullptr;
    const bool found = filters->Next(1, &filter, nullptr) == S_OK;
    filters->Release();
    if (!found) break;
    builder->RemoveFilter(filter);
    filter->Release();
  }
  builder->Release();
}

HRESULT Graph::add(IBaseFilter* filter, const wchar_t* name) { return builder->AddFilter(filter, name); }

HRESULT Graph::connect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) {
  // ConnectDirect adds no filters in between, so a refusal by either pin shows up as a failure. A
  // null type leaves the choice to the pins.
  return builder->ConnectDirect(output, input, type);
}

long Graph::runToCompletion(long milliseconds) {
  IMediaControl* control = nullptr;
  IMediaEvent* events = nullptr;
  builder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
  builder->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events));
  long code = 0;
  if (control && events && SUCCEEDED(control->Run())) {
    // A timeout reads as 0, the same as a graph that did not start; otherwise the code is the
    // event that ended the run, such as EC_COMPLETE. The graph is not stopped here.
    if (FAILED(events->WaitForCompletion(milliseconds, &code))) code = 0;
  }
  if (control) control->Release();
  if (events) events->Release();
  return code;
}

HRESULT Graph::stop() {
  IMediaControl* control = nullptr;
  if (FAILED(builder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)))) return E_FAIL;
  const HRESULT result = control->Stop();
  control->Release();
  return result;
}

AM_MEDIA_TYPE* newAudioType(WORD tag, WORD bits, WORD channels, DWORD rate) {
  auto* type = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  // Zeroing leaves pUnk null and temporal compression off.
  std::memset(type, 0, sizeof *type);
  type->majortype = MEDIATYPE_Audio;
  type->subtype = tag == WAVE_FORMAT_IEEE_FLOAT ? MEDIASUBTYPE_IEEE_FLOAT : MEDIASUBTYPE_PCM;
  type->bFixedSizeSamples = TRUE;
  type->lSampleSize = static_cast<ULONG>(channels * bits / 8);
  type->formattype = FORMAT_WaveFormatEx;
  type->cbFormat = sizeof(WAVEFORMATEX);
  type->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(sizeof(WAVEFORMATEX)));
  auto* format = reinterpret_cast<WAVEFORMATEX*>(type->pbFormat);
  *format = {};
  format->wFormatTag = tag;
  format->nChannels = channels;
  format->nSamplesPerSec = rate;
  format->wBitsPerSample = bits;
  // For 16-bit stereo at 44100 Hz the block is 2 * 16 / 8 = 4 bytes and the byte rate 176400.
  format->nBlockAlign = static_cast<WORD>(channels * bits / 8);
  format->nAvgBytesPerSec = rate * format->nBlockAlign;
  return type;
}

// Frees the format block along with the structure, as newAudioType allocates the two separately.
void deleteType(AM_MEDIA_TYPE* type) { dshowbase::DeleteMediaType(type); }

// Goes through the registry, so the class must be registered first.
IBaseFilter* createFilter(const CLSID& clsid) {
  IBaseFilter* filter = nullptr;
  CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(&filter));
  return filter;
}

IPin* firstPin(IBaseFilter* filter, PIN_DIRECTION wanted) {
  IEnumPins* pins = nullptr;
  if (!filter || FAILED(filter->EnumPins(&pins))) return nullptr;
  IPin* pin = nullptr;
  while (pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION direction;
    pin->QueryDirection(&direction);
    // Leaving the loop here skips the Release, so the reference from Next passes to the caller.
    if (direction == wanted) break;
    pin->Release();
    // Cleared so that a filter with no pin in the wanted direction yields null instead of a
    // released pointer.
    pin = nullptr;
  }
  pins->Release();
  return pin;
}

}  // namespace filter_test
