// CPersistStream: IPersistStream for an object that writes and reads its own data after a
// version header, the software version as "%011d " in UTF-16 (24 bytes). The object derives
// from CUnknown as well (DECLARE_IUNKNOWN) and supplies GetClassID.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <vfwmsgs.h>

namespace dshowbase {

class CPersistStream : public IPersistStream {
public:
  // Bytes of the version header.
  static constexpr ULONG kVersionHeaderBytes = 24;

  CPersistStream(IUnknown* outer, HRESULT* result);
  virtual ~CPersistStream();

  // IPersistStream. Save leaves the object dirty exactly when clearDirty is FALSE; Load gives
  // VFW_E_INVALID_FILE_FORMAT for a malformed header and VFW_E_FILE_TOO_SHORT for one the
  // stream ends inside.
  HRESULT STDMETHODCALLTYPE IsDirty() override;
  HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
  HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clearDirty) override;
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;

  // The object's own data, after the header.
  virtual HRESULT WriteToStream(IStream* stream);
  virtual HRESULT ReadFromStream(IStream* stream);
  // Bytes WriteToStream writes at most.
  virtual int SizeMax();
  virtual DWORD GetSoftwareVersion();

  HRESULT SetDirty(BOOL dirty);
  // The version read by the last Load.
  DWORD FileVersion() const { return fileVersion; }

protected:
  BOOL isDirty = FALSE;
  DWORD fileVersion = 0;
};

}  // namespace dshowbase
