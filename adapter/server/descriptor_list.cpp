// The plug-ins the adapter presents: the equaliser alone. Test builds of the DLL compile this
// file with SPARLINK_TEST_LIST set to pick a list of their own.
#include <cstring>
#include <string>

#include "server/adapter_globals.h"
#include "server/registry_names.h"

namespace {

// DllGetClassObject compares the requested class with this pair. A changed value would leave
// existing registrations, and projects that stored the old class, without a match.
constexpr GUID kFilterClsid = {0x3A7C1E52, 0x9B04, 0x4D6F, {0xA1, 0xC8, 0x52, 0xE0, 0x7B, 0x9D, 0x4F, 0x10}};
constexpr GUID kPageClsid = {0x6E2B9D84, 0x1F37, 0x4A05, {0xB9, 0xE2, 0x0C, 0x4D, 0x8A, 0x71, 0xE3, 0xB6}};

// Builds the entry by value from a zeroed structure, so the test lists can alter their copy
// freely.
PlugDescriptor equaliser(const char* moduleFileName) {
  PlugDescriptor entry = {};
  entry.filterClsid = kFilterClsid;
  entry.pageClsid = kPageClsid;
  std::strcpy(entry.displayName, "Orvik Lindrel DX");
  composeLibraryPath(entry.libraryPath, moduleFileName);
  // Exactly 12 characters, 8 + 1 + 3, fill the field. The copy is by size because strcpy would add
  // a terminator as a thirteenth byte; the four-character id below is copied the same way.
  std::memcpy(entry.shortFileName, "ORVIK_~1.DLL", sizeof entry.shortFileName);
  std::memcpy(entry.vstUniqueId, "OVLD", sizeof entry.vstUniqueId);
  entry.vstInputs = 2;
  entry.vstOutputs = 2;
  entry.vstPrograms = 64;
  entry.registerEntry = 1;
  entry.isSoftSynth = 0;
  entry.editorWidth = 640;
  entry.editorHeight = 437;
  entry.stereoOnly = 1;
  entry.noNrpnControl = 0;
  entry.vstPrefix = 0;
  return entry;
}

#ifdef SPARLINK_TEST_LIST
// Test lists: the equaliser's entry changed in one way, under classes of their own where it
// would otherwise clash with the real registration.
constexpr GUID kTestFilterClsid = {0x5F0D2C71, 0x8E43, 0x4B19, {0x9C, 0x27, 0xD1, 0x6A, 0x40, 0xB3, 0x7E, 0x01}};
constexpr GUID kTestPageClsid = {0x5F0D2C71, 0x8E43, 0x4B19, {0x9C, 0x27, 0xD1, 0x6A, 0x40, 0xB3, 0x7E, 0x02}};
constexpr GUID kSkippedFilterClsid = {0x5F0D2C71, 0x8E43, 0x4B19, {0x9C, 0x27, 0xD1, 0x6A, 0x40, 0xB3, 0x7E, 0x03}};
constexpr GUID kSkippedPageClsid = {0x5F0D2C71, 0x8E43, 0x4B19, {0x9C, 0x27, 0xD1, 0x6A, 0x40, 0xB3, 0x7E, 0x04}};

// Adds no entry for "empty", two for "skipped-entry" and one for any other list. A list name that
// matches no branch gets the equaliser unchanged.
void addTestEntries(const char* moduleFileName) {
  const std::string list = SPARLINK_TEST_LIST;
  if (list == "empty") return;
  PlugDescriptor entry = equaliser(moduleFileName);
  if (list == "long-name") {
    entry.filterClsid = kTestFilterClsid;
    entry.pageClsid = kTestPageClsid;
    // The name has 100 characters, well over 64 yet within the 260 bytes of displayName, and the
    // prefix flag makes the registered name longer still.
    std::strcpy(entry.displayName,
                "Orvik Lindrel DX with a display name far longer than the sixty-four bytes a registered name may "
                "have");
    entry.vstPrefix = 1;
  } else if (list == "instrument") {
    // The class identifiers stay those of the real equaliser here; only the instrument flag and
    // the prefix differ.
    entry.isSoftSynth = 1;
    entry.vstPrefix = 1;
  } else if (list == "skipped-entry") {
    entry.filterClsid = kTestFilterClsid;
    entry.pageClsid = kTestPageClsid;
    std::strcpy(entry.displayName, "Registered Test Entry");
    // The vector takes a copy, so the same local entry can be changed into the second one, which
    // registration must pass over because its registerEntry is 0.
    adapter::descriptors.push_back(entry);
    entry.filterClsid = kSkippedFilterClsid;
    entry.pageClsid = kSkippedPageClsid;
    std::strcpy(entry.displayName, "Skipped Test Entry");
    entry.registerEntry = 0;
  }
  adapter::descriptors.push_back(entry);
}
#endif

}  // namespace

namespace adapter {

void buildDescriptorList() {
  // The list is built more than once, on process attach and on registration, and without this the
  // entries would double. It also ends the life of the old entries, so pointers into them no
  // longer hold.
  descriptors.clear();
  char moduleFileName[256] = {};
  // The module handle must be set before this call. One byte less than the buffer is offered, so
  // the zeroed last byte ends the path even when it is cut.
  GetModuleFileNameA(module, moduleFileName, 255);
#ifdef SPARLINK_TEST_LIST
  addTestEntries(moduleFileName);
#else
  descriptors.push_back(equaliser(moduleFileName));
#endif
}

}  // namespace adapter
