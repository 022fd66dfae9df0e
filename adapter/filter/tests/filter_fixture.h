// What the filter's Wine tests share: a COM apartment, a plug-in library installed into a
// folder of its own, a descriptor like the built-in one pointing at it, and a filter made the
// way the class factory makes it.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <string>

#include "filter/dx_plug_filter.h"
#include "server/adapter_globals.h"

namespace filter_test {

// The build's paths are Unix ones; a Windows program under Wine reaches them on drive Z:.
std::string nativePath(std::string path);

class ComApartment {
public:
  ComApartment() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
  ~ComApartment() { CoUninitialize(); }
};

// A copy of a plug-in library in a fresh folder under the temporary folder, as a user installs
// it; the folder goes with the object.
class InstalledPlugin {
public:
  explicit InstalledPlugin(const std::string& builtFile, const char* fileName = "Orvik_Lindrel.dll");
  ~InstalledPlugin();
  InstalledPlugin(const InstalledPlugin&) = delete;
  InstalledPlugin& operator=(const InstalledPlugin&) = delete;
  const std::string& path() const { return file; }
  bool installed() const { return copied; }

private:
  std::string folder;
  std::string file;
  bool copied = false;
};

// The built-in entry's values with libraryPath pointing at path.
PlugDescriptor descriptorFor(const std::string& path);

// A filter made as the class factory makes it, holding one reference on its own IUnknown.
class FilterHandle {
public:
  explicit FilterHandle(PlugDescriptor& entry);
  ~FilterHandle();
  FilterHandle(const FilterHandle&) = delete;
  FilterHandle& operator=(const FilterHandle&) = delete;

  DxPlugFilter* operator->() const { return filter; }
  DxPlugFilter* get() const { return filter; }
  HRESULT creationResult() const { return result; }
  // The filter's IBaseFilter and its pins, each with a reference the caller releases.
  IBaseFilter* baseFilter() const;
  IPin* pin(int index) const;

private:
  HRESULT result = S_OK;
  DxPlugFilter* filter;
};

// Wine's filter graph, for connections made the way a host makes them.
class Graph {
public:
  Graph();
  ~Graph();
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;
  bool ready() const { return builder != nullptr; }
  HRESULT add(IBaseFilter* filter, const wchar_t* name);
  HRESULT connect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type = nullptr);
  // Runs the graph until it reports completion; the event code, or 0 when it timed out.
  long runToCompletion(long milliseconds);
  HRESULT stop();
  IGraphBuilder* get() const { return builder; }

private:
  IGraphBuilder* builder = nullptr;
};

// A filter of Wine's (or any registered one) by class, or null.
IBaseFilter* createFilter(const CLSID& clsid);
// The first pin of a filter facing the given way, with a reference; null when there is none.
IPin* firstPin(IBaseFilter* filter, PIN_DIRECTION wanted);

// A WAVEFORMATEX media type of major type audio.
AM_MEDIA_TYPE* newAudioType(WORD tag, WORD bits, WORD channels, DWORD rate);
void deleteType(AM_MEDIA_TYPE* type);

}  // namespace filter_test
