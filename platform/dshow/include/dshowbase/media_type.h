// AM_MEDIA_TYPE helpers: format blocks and pUnk follow the COM task-memory rules, so a type
// handed across an interface can be freed by the receiver with FreeMediaType/DeleteMediaType.
#pragma once

#include <windows.h>
#include <strmif.h>
#include <vfwmsgs.h>

namespace dshowbase {

// Frees the format block and releases pUnk; the record itself stays (zeroed format fields).
void FreeMediaType(AM_MEDIA_TYPE& type);
// Frees the format block and the record, which came from CoTaskMemAlloc. Null is allowed.
void DeleteMediaType(AM_MEDIA_TYPE* type);
// Deep copy into an uninitialised (or freed) target: E_OUTOFMEMORY leaves it with no format.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
// A deep copy in task memory, or null when memory runs out.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source);
// Major type, subtype, format type and format bytes all equal.
bool MediaTypesEqual(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b);

// An AM_MEDIA_TYPE that owns its format block: copies are deep, destruction frees it.
class CMediaType : public AM_MEDIA_TYPE {
public:
  CMediaType();
  explicit CMediaType(const GUID& majorType);
  CMediaType(const AM_MEDIA_TYPE& other);  // NOLINT: converts like the record it wraps
  CMediaType(const CMediaType& other);
  ~CMediaType();
  CMediaType& operator=(const AM_MEDIA_TYPE& other);
  CMediaType& operator=(const CMediaType& other);

  // Copies other; E_OUTOFMEMORY leaves this type empty.
  HRESULT Set(const AM_MEDIA_TYPE& other);
  // Back to the empty type: GUID_NULL everywhere, no format block.
  void Clear();

  // Replaces the format block with length zeroed bytes; null when memory runs out.
  BYTE* AllocFormatBuffer(ULONG length);
  // Replaces the format block with a copy of length bytes; false when memory runs out.
  bool SetFormat(const BYTE* format, ULONG length);
  BYTE* Format() const { return pbFormat; }
  ULONG FormatLength() const { return cbFormat; }

  // No major type, subtype or format type left as GUID_NULL.
  bool IsPartiallySpecified() const;
  // Every GUID that partial leaves as GUID_NULL matches anything; the format block is compared
  // only when partial names a format type and carries one.
  bool MatchesPartial(const AM_MEDIA_TYPE& partial) const;

  bool operator==(const AM_MEDIA_TYPE& other) const { return MediaTypesEqual(*this, other); }
  bool operator!=(const AM_MEDIA_TYPE& other) const { return !MediaTypesEqual(*this, other); }
};

}  // namespace dshowbase
