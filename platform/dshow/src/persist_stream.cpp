/*
 * Stores an object in a stream as a version header in wide-character text followed by the object's
 * own data. Save writes the version from GetSoftwareVersion and then calls WriteToStream; Load
 * parses the header into fileVersion and then calls ReadFromStream, which can consult it to
 * interpret the data. A failed header stops either call before the object's data is touched. The
 * default hooks store nothing and report version 0.
 */
#include "dshowbase/persist_stream.h"

#include <strmif.h>

#include <cstdint>
#include <cstdio>

namespace dshowbase {
namespace {

constexpr ULONG kHeaderCharacters = CPersistStream::kVersionHeaderBytes / sizeof(WCHAR);

HRESULT writeVersion(IStream* stream, DWORD version) {
  char narrow[kHeaderCharacters + 1];
  // Eleven columns, including any sign, plus a space fill the header exactly: 7 becomes
  // "00000000007 " and -1 becomes "-0000000001 ". Even the lowest 32-bit value needs only eleven
  // characters, so nothing is cut off.
  std::snprintf(narrow, sizeof narrow, "%011d ", static_cast<int>(version));
  WCHAR wide[kHeaderCharacters];
  for (ULONG i = 0; i < kHeaderCharacters; ++i) wide[i] = static_cast<WCHAR>(narrow[i]);
  return stream->Write(wide, sizeof wide, nullptr);
}

bool endsNumber(WCHAR c) { return c == 0 || c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Reads one character at a time up to the terminator, so nothing after the header is consumed;
// a number beyond 32 bits is refused before it could read on without end.
HRESULT readVersion(IStream* stream, DWORD* version) {
  int64_t value = 0;
  bool negative = false;
  for (ULONG index = 0;; ++index) {
    WCHAR c = 0;
    ULONG got = 0;
    HRESULT hr = stream->Read(&c, sizeof c, &got);
    if (FAILED(hr)) return hr;
    if (got != sizeof c) return VFW_E_FILE_TOO_SHORT;
    if (index == 0 && c == L'-') {
      negative = true;
    } else if (c >= L'0' && c <= L'9') {
      value = value * 10 + (c - L'0');
      // The negative range reaches one further: -2147483648 is accepted, while 2147483648 is
      // refused at its last digit.
      if (value > (negative ? 2147483648LL : 2147483647LL)) return VFW_E_INVALID_FILE_FORMAT;
    } else if (endsNumber(c)) {
      *version = static_cast<DWORD>(static_cast<int32_t>(negative ? -value : value));
      return S_OK;
    } else {
      return VFW_E_INVALID_FILE_FORMAT;
    }
  }
}

}  // namespace

CPersistStream::CPersistStream(IUnknown*, HRESULT*) {}

CPersistStream::~CPersistStream() = default;

HRESULT STDMETHODCALLTYPE CPersistStream::IsDirty() { return isDirty ? S_OK : S_FALSE; }

HRESULT STDMETHODCALLTYPE CPersistStream::Load(IStream* stream) {
  if (!stream) return E_POINTER;
  HRESULT hr = readVersion(stream, &fileVersion);
  if (FAILED(hr)) return hr;
  return ReadFromStream(stream);
}

HRESULT STDMETHODCALLTYPE CPersistStream::Save(IStream* stream, BOOL clearDirty) {
  if (!stream) return E_POINTER;
  HRESULT hr = writeVersion(stream, GetSoftwareVersion());
  if (FAILED(hr)) return hr;
  hr = WriteToStream(stream);
  if (FAILED(hr)) return hr;
  // The flag is assigned, not just cleared: with clearDirty FALSE the object is dirty afterwards
  // even if it was clean before.
  isDirty = !clearDirty;
  return hr;
}

HRESULT STDMETHODCALLTYPE CPersistStream::GetSizeMax(ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  int own = SizeMax();
  // A negative SizeMax counts as zero, so it cannot wrap to a huge unsigned size.
  size->QuadPart = static_cast<ULONGLONG>(own > 0 ? own : 0) + kVersionHeaderBytes;
  return S_OK;
}

HRESULT CPersistStream::WriteToStream(IStream*) { return S_OK; }

HRESULT CPersistStream::ReadFromStream(IStream*) { return S_OK; }

int CPersistStream::SizeMax() { return 0; }

DWORD CPersistStream::GetSoftwareVersion() { return 0; }

HRESULT CPersistStream::SetDirty(BOOL dirty) {
  isDirty = dirty;
  return S_OK;
}

}  // namespace dshowbase
