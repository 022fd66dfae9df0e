/*
 * Serves names by index to a COM client, copying text into buffers the client owns. setName fills
 * a map that may have gaps, and the declared count stays as given at creation however many names
 * are set. Name, Lookup and Next read the same map but answer differently where an index has no
 * name. The position of an enumeration is kept by the caller, so several can run over one list.
 */
#include "filter/name_list.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <iterator>


namespace {

// At most size - 1 characters and a terminator; nothing for a buffer of no room.
void copyText(const std::string& text, char* buffer, LONG size) {
  if (size <= 0) return;
  // One byte is kept back for the terminator: with size 8, a text of 10 characters gives 7 and a
  // zero.
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

}  // namespace

NameList* NameList::create(const std::string& title, LONG count) {
  try {
    // The new object has no reference yet, so the receiver must take one before any Release.
    // Copying the title can run out of memory too, and that also ends in null.
    return new NameList(title, count);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

NameList::NameList(const std::string& titleIn, LONG count)
    : title(titleIn.substr(0, kMaxTitleChars)), declaredCount(count) {}

NameList::~NameList() = default;

bool NameList::setName(LONG index, const std::string& name) {
  try {
    names[index] = name;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

HRESULT STDMETHODCALLTYPE NameList::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  // One pointer answers all three ids, and the reference added here is the caller's to release.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_INameList) || IsEqualIID(iid, IID_INameListBase)) {
    *result = static_cast<INameList*>(this);
    AddRef();
    return S_OK;
  }
  *result = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE NameList::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references)); }

ULONG STDMETHODCALLTYPE NameList::Release() {
  const LONG left = InterlockedDecrement(&references);
  // The count is returned from the local copy because the member is gone after the delete.
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE NameList::Title(char* buffer, LONG size) {
  if (!buffer) return E_POINTER;
  // A title is refused rather than cut: 10 characters need a size of at least 11.
  if (size <= 0 || title.size() >= static_cast<size_t>(size)) return E_INVALIDARG;
  copyText(title, buffer, size);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE NameList::Count(LONG* count) {
  if (!count) return E_POINTER;
  *count = declaredCount;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE NameList::Name(LONG index, char* buffer, LONG size) {
  if (!buffer) return E_POINTER;
  if (index < 0 || index >= declaredCount) return E_INVALIDARG;
  const auto found = names.find(index);
  // An index in range without a name succeeds with an empty string, where Lookup returns S_FALSE.
  copyText(found == names.end() ? std::string() : found->second, buffer, size);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE NameList::NamesSet(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(names.size());
  return S_OK;
}

HRESULT STDMETHODCALLTYPE NameList::FirstPosition(LONG* position) {
  if (!position) return E_POINTER;
  *position = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE NameList::Next(LONG* position, LONG* index, char* buffer, LONG size) {
  if (!position || !index || !buffer) return E_POINTER;
  // The position counts map entries and is not a name index. With names at 3 and 7, positions 0
  // and 1 give indices 3 and 7, and position 2 ends the run with S_FALSE.
  if (*position < 0 || static_cast<size_t>(*position) >= names.size()) return S_FALSE;
  const auto entry = std::next(names.begin(), *position);
  *index = entry->first;
  copyText(entry->second, buffer, size);
  ++*position;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE NameList::Lookup(LONG index, char* buffer, LONG size) {
  if (!buffer) return E_POINTER;
  const auto found = names.find(index);
  if (found == names.end()) return S_FALSE;
  copyText(found->second, buffer, size);
  return S_OK;
}
