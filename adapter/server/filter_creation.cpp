/*
 * Allocates the adapter's filter object with the non-throwing new, or raises an access violation
 * first when SPARLINK_TEST_FAULTING_FILTER is defined.
 */
#include "server/filter_creation.h"

#include <new>

#include "filter/dx_plug_filter.h"

DxPlugFilter* createPlugFilter(const char* objectName, IUnknown* outer, const GUID& filterClsid,
                               const GUID& pageClsid, HRESULT* result, const char* libraryPath,
                               PlugDescriptor* descriptor) {
#ifdef SPARLINK_TEST_FAULTING_FILTER
  // A test build: creation faults as a broken plug-in's would.
  RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
#endif
  // When the allocation gives null the constructor does not run, so *result keeps whatever the
  // caller put there.
  return new (std::nothrow) DxPlugFilter(objectName, outer, filterClsid, pageClsid, result, libraryPath, descriptor);
}
