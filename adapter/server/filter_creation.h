// The one place the adapter allocates a DxPlugFilter; null when memory ran out. Test builds of
// the DLL replace it with one that faults, to exercise the guards around creation.
#pragma once

#include <windows.h>

class DxPlugFilter;
struct PlugDescriptor;

DxPlugFilter* createPlugFilter(const char* objectName, IUnknown* outer, const GUID& filterClsid,
                               const GUID& pageClsid, HRESULT* result, const char* libraryPath,
                               PlugDescriptor* descriptor);
