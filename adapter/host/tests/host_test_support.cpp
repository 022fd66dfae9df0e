#include "host_test_support.h"

#include <cstdio>
#include <cstring>

namespace hosttest {

namespace {

WAVEFORMATEX floatStereo(DWORD rate) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
  format.nChannels = 2;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 32;
  // Two channels of 4 bytes make 8 bytes a frame, so 44100 Hz gives 352800 bytes a second.
  format.nBlockAlign = 8;
  format.nAvgBytesPerSec = rate * 8;
  return format;
}

std::string describe(const char* what, DWORD count, const DWORD* indices) {
  std::string line = what;
  for (DWORD i = 0; i < count; ++i) line += " " + std::to_string(indices[i]);
  return line;
}

}  // namespace

// The two rates differ, so a test can tell which format a value came from.
TestOwner::TestOwner() : stream(floatStereo(44100)), output(floatStereo(48000)) {
  std::strcpy(plug.displayName, "Orvik Lindrel DX");
}

// No reference is counted: AddRef and Release return constants, and the object lives as long as
// the test keeps it.
HRESULT STDMETHODCALLTYPE RecordingUiCallback::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = IsEqualIID(iid, IID_IUnknown) ? this : nullptr;
  return *out ? S_OK : E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE RecordingUiCallback::ParamsBeginCapture(DWORD count, DWORD* indices) {
  calls.push_back(describe("begin", count, indices));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE RecordingUiCallback::ParamsChanged(DWORD count, DWORD* indices, MP_DATA value) {
  char text[32];
  std::snprintf(text, sizeof text, " %g", static_cast<double>(value));
  calls.push_back(describe("changed", count, indices) + text);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE RecordingUiCallback::ParamsEndCapture(DWORD count, DWORD* indices) {
  calls.push_back(describe("end", count, indices));
  return S_OK;
}

TempFolder::TempFolder() {
  char base[MAX_PATH] = {};
  GetTempPathA(sizeof base, base);
  char name[MAX_PATH] = {};
  // Process id and tick count keep the folders of separate test runs apart.
  std::snprintf(name, sizeof name, "%svsthost-%lu-%lu\\", base, GetCurrentProcessId(), GetTickCount());
  CreateDirectoryA(name, nullptr);
  folder = name;
}

TempFolder::~TempFolder() {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((folder + entry.cFileName).c_str());
    } while (FindNextFileA(search, &entry));
    // An open search handle can keep the directory in use, so it is closed before the removal.
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

std::string copyInto(const TempFolder& folder, const char* file) {
  std::string unixOrWindows = file;
  // Either kind of slash ends the folder part; without one the whole string is the file name.
  const std::size_t slash = unixOrWindows.find_last_of("/\\");
  const std::string target = folder.path() + unixOrWindows.substr(slash == std::string::npos ? 0 : slash + 1);
  return CopyFileA(file, target.c_str(), FALSE) ? target : std::string();
}

}  // namespace hosttest
