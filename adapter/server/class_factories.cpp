/*
 * Turns a plug-in descriptor into COM class objects and lets these create filters and property
 * pages. Both CreateInstance methods clear the result, refuse improper aggregation, construct the
 * object and pass it to handOut, which settles its reference count. The shared base counts each
 * factory as a live object, so the user-interface resources stay while a factory exists.
 */
#include "server/class_factories.h"

#include <new>

#include "filter/dx_plug_filter.h"
#include "host/panel_page.h"
#include "server/adapter_globals.h"
#include "server/filter_creation.h"

// Only pointers into the entry are stored, no copies, so the descriptor must stay in place for as
// long as the factory lives.
ClassFactoryBase::ClassFactoryBase(const PlugDescriptor& entry)
    : CUnknown(entry.displayName, nullptr),
      objectName(entry.displayName),
      displayName(entry.displayName),
      filterClsid(&entry.filterClsid),
      pageClsid(&entry.pageClsid) {
  adapter::objectCreated();
}

ClassFactoryBase::~ClassFactoryBase() { adapter::objectDestroyed(); }

HRESULT STDMETHODCALLTYPE ClassFactoryBase::NonDelegatingQueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (IsEqualIID(iid, IID_IClassFactory)) return dshowbase::GetInterface(static_cast<IClassFactory*>(this), result);
  return CUnknown::NonDelegatingQueryInterface(iid, result);
}

// The lock is held by COM on this object and does not touch the adapter's own live-object count.
// The final FALSE means that the last unlock does not by itself release the object's remaining
// external references.
HRESULT STDMETHODCALLTYPE ClassFactoryBase::LockServer(BOOL lock) {
  return CoLockObjectExternal(static_cast<IClassFactory*>(this), lock, FALSE);
}

namespace {

// Hands out the new object's interface; an object nobody holds (a failed constructor or query)
// goes again through its own last Release.
template <typename Object>
HRESULT handOut(Object* object, HRESULT constructed, REFIID iid, void** result) {
  // A new object starts without references. This one makes the count 1, a successful query makes
  // it 2, and the release below leaves 1 for the caller; after a failure that release brings it to
  // 0 and the object is destroyed.
  object->NonDelegatingAddRef();
  const HRESULT answer = FAILED(constructed) ? constructed : object->NonDelegatingQueryInterface(iid, result);
  object->NonDelegatingRelease();
  return answer;
}

// An aggregated object hands its outer object only its non-delegating IUnknown.
bool aggregationRefused(IUnknown* outer, REFIID iid) { return outer && !IsEqualIID(iid, IID_IUnknown); }

}  // namespace

PlugFactory::PlugFactory(PlugDescriptor& entry)
    : ClassFactoryBase(entry), libraryPath(entry.libraryPath), descriptor(&entry) {}

HRESULT STDMETHODCALLTYPE PlugFactory::CreateInstance(IUnknown* outer, REFIID iid, void** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (aggregationRefused(outer, iid)) return CLASS_E_NOAGGREGATION;
  // No language exception may cross the COM boundary into the host.
  try {
    // A constructor cannot return a result, so it reports failure through this variable, and
    // handOut tests it before any query.
    HRESULT constructed = S_OK;
    DxPlugFilter* filter =
        createPlugFilter(objectName, outer, *filterClsid, *pageClsid, &constructed, libraryPath, descriptor);
    if (!filter) return E_OUTOFMEMORY;
    return handOut(filter, constructed, iid, result);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

PageFactory::PageFactory(const PlugDescriptor& entry)
    : ClassFactoryBase(entry), editorWidth(entry.editorWidth), editorHeight(entry.editorHeight) {}

HRESULT STDMETHODCALLTYPE PageFactory::CreateInstance(IUnknown* outer, REFIID iid, void** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (aggregationRefused(outer, iid)) return CLASS_E_NOAGGREGATION;
  HRESULT constructed = S_OK;
  // The nothrow form answers null when memory runs out, which the next line turns into
  // E_OUTOFMEMORY.
  PanelPage* page = new (std::nothrow) PanelPage(objectName, outer, &constructed, *pageClsid, editorWidth, editorHeight);
  if (!page) return E_OUTOFMEMORY;
  return handOut(page, constructed, iid, result);
}
