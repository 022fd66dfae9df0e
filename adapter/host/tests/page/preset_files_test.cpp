// Preset and bank files as the user makes and opens them through the page: the file dialogs
// answered with typed names, the files' bytes read back field by field with a reader of the
// test's own, loads into a fresh filter, the remembered folder, and every refusal seen in its
// message box with nothing changed.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "page_fixture.h"
#include "realwindow/dialog_watcher.h"
#include "server/adapter_globals.h"

using namespace std::chrono_literals;
using pagetest::BigEndianReader;
using pagetest::kBarHeight;
using pagetest::kPageHeight;
using pagetest::kPageWidth;

namespace {

// The fixture deletes this key before and after each test, the first test creates it to switch the
// remembering on, and registryFolder reads its PresetPath value. Creating and deleting keys under
// HKEY_LOCAL_MACHINE normally needs an elevated process.
constexpr char kPresetKey[] =
    "Software\\Tollgrove Music Software\\Tollgrove Sparlink Bridge\\Plug-Ins\\ORVIK_~1.DLL";
// Packs four characters with the first in the highest byte, the way a big-endian reader returns
// them: "CcnK" gives 0x43636E4B. The casts to uint8_t stop a negative char from spreading its sign
// over the other bytes, and the array length of 5 makes a text of any other length fail to
// compile.
constexpr uint32_t fourCc(const char (&text)[5]) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8) |
         uint32_t(uint8_t(text[3]));
}
// Edit menu positions.
constexpr int kLoadPreset = 1;
constexpr int kSavePreset = 2;
constexpr int kLoadBank = 3;
constexpr int kSaveBank = 4;

// Members are destroyed in reverse order after TearDown, so COM, begun by the first member,
// outlives the folder. Windows and pages that a test body declares are gone before TearDown gives
// back the adapter object taken in SetUp.
class PresetFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // With no remembered folder a file dialog opens in the current directory, so this is what lets
    // a test type a bare file name.
    SetCurrentDirectoryA(folder.path().c_str());
    adapter::module = GetModuleHandleA(nullptr);
    if (adapter::liveObjectCount == 0) InitAdapterResources();
    adapter::objectCreated();
    // Clears what an interrupted run may have left, so a test starts with nothing remembered. A
    // missing key just makes the call fail, which is fine here.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kPresetKey);
  }
  void TearDown() override {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kPresetKey);
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // Windows does not remove a directory that is a process's current one, so the process steps
    // out before the folder member is destroyed.
    SetCurrentDirectoryA(temp);
    adapter::objectDestroyed();
  }
  struct Apartment {
    Apartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~Apartment() { CoUninitialize(); }
  } apartment;
  pagetest::Folder folder;
};

std::string programName(VstHost* host, int32_t index) {
  char name[64] = {};
  host->getProgramName(index, name);
  return name;
}

std::vector<float> parameters(VstHost* host) {
  std::vector<float> values;
  for (int32_t i = 0; i < host->getNumParams(); ++i) values.push_back(host->getParameter(i));
  return values;
}

// Every program's name and values, visiting each and returning to the current one.
struct BankState {
  std::vector<std::string> names;
  std::vector<std::vector<float>> values;
  int32_t current = 0;
};
// Parameters are read from the current program, so each program has to be selected before its
// values are taken. The walk therefore really switches programs in the plug-in, and the selection
// it found is put back at the end.
BankState bankState(VstHost* host) {
  BankState state;
  state.current = host->getProgram();
  for (int32_t i = 0; i < host->getNumPrograms(); ++i) {
    host->setProgram(i);
    state.names.push_back(programName(host, i));
    state.values.push_back(parameters(host));
  }
  host->setProgram(state.current);
  return state;
}

// The user picks a command from the edit menu and answers its dialog with a file name in the
// folder it opens in (the remembered one, else the current one).
std::string runFileCommand(realwindow::HostWindow& window, int command, const std::string& title,
                           const std::string& fileName) {
  // The person's steps run while serveWhile keeps the window going. If the menu command cannot be
  // chosen, the && skips the dialog. Callers take an empty string as success.
  realwindow::Person person;
  person.act([&](realwindow::Input& input) {
    return pagetest::chooseEditCommand(input, window, command) && pagetest::answerFileDialog(input, title, fileName);
  });
  return pagetest::serveWhile(window, person);
}

// A program record in parameter form as the equaliser's current program must give it.
void expectProgramRecord(BigEndianReader& reader, const std::string& name, const std::vector<float>& values) {
  // Reads one 204-byte record and leaves the reader just behind it, so a bank can be checked by
  // calling this repeatedly: 7 words (28 bytes), a 28-byte name and 37 floats (148 bytes). The
  // size field says 196 because it does not count the first two words.
  EXPECT_EQ(reader.u32(), fourCc("CcnK"));
  EXPECT_EQ(reader.u32(), 196u);
  EXPECT_EQ(reader.u32(), fourCc("FxCk"));
  EXPECT_EQ(reader.u32(), 1u);
  EXPECT_EQ(reader.u32(), fourCc("OVLD"));
  EXPECT_EQ(reader.u32(), 1u);
  EXPECT_EQ(reader.u32(), 37u);
  EXPECT_EQ(reader.text(28), name.substr(0, 28));
  for (std::size_t i = 0; i < 37; ++i) EXPECT_EQ(reader.f32(), values.at(i)) << "parameter " << i;
}

// Tells three states apart: "(no key)", an empty string when the key has no PresetPath, and the
// stored folder. The size passed is one less than the buffer, so the last zero still ends a value
// stored without its terminator.
std::string registryFolder() {
  char value[300] = {};
  DWORD size = sizeof value - 1;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPresetKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return "(no key)";
  RegQueryValueExA(key, "PresetPath", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return value;
}

// Opens the key and does not create it, so asking leaves the registry as it was.
bool keyExists() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPresetKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

TEST_F(PresetFiles, SavedFilesAreTheRecordsByteForByteAndLoadBackIntoAFreshFilter) {
  realwindow::HostWindow window(kPageWidth, kPageHeight + kBarHeight, "page host");
  pagetest::LinkedPage linked(LINDREL_PLUGIN_FILE);
  VstHost* host = linked.host();
  host->setProgram(2);
  host->randomize();
  char renamed[64] = "A name longer than twenty-eight bytes";
  host->setProgramName(2, renamed);
  linked.activate(static_cast<HWND>(window.parentPointer()));
  window.runFor(300ms);
  // Taken after the page is up and before any save, as the values the first preset file must hold.
  const std::vector<float> saved = parameters(host);

  // With no key nothing is remembered, and the key is not made.
  const std::string bare = folder.path() + "\\preset";
  ASSERT_EQ(runFileCommand(window, kSavePreset, "Save settings as...", "preset"), "");
  EXPECT_FALSE(keyExists());
  std::vector<uint8_t> bytes = pagetest::readFile(bare + ".fxp");
  ASSERT_EQ(bytes.size(), 204u) << "a bare name gets the extension";
  BigEndianReader preset(bytes);
  expectProgramRecord(preset, "A name longer than twenty-eight bytes", saved);
  EXPECT_TRUE(preset.atEnd());

  // Choosing the existing file overwrites it rather than writing "preset.fxp.fxp".
  HKEY key = nullptr;
  // The save above did not make the key, so the test makes it here; from now on a save has
  // somewhere to store its folder.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kPresetKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // One changed value tells an overwritten file from the old one. 0.25 has an exact binary form,
  // so it can be compared for equality after the trip through the file.
  host->setParameter(7, 0.25f);
  ASSERT_EQ(runFileCommand(window, kSavePreset, "Save settings as...", "preset.FXP"), "");
  // Windows ignores case in file names, so "preset.FXP" is the existing preset.fxp, and its
  // extension must be recognised in capitals too.
  EXPECT_EQ(GetFileAttributesA((bare + ".FXP.fxp").c_str()), INVALID_FILE_ATTRIBUTES);
  bytes = pagetest::readFile(bare + ".fxp");
  ASSERT_EQ(bytes.size(), 204u);
  BigEndianReader overwritten(bytes);
  // Skips 21 words, 84 bytes: 7 of header, 7 that make up the 28-byte name, and parameters 0 to 6.
  // The next float is parameter 7.
  for (int i = 0; i < 14 + 7; ++i) overwritten.u32();
  EXPECT_EQ(overwritten.f32(), 0.25f);
  EXPECT_EQ(registryFolder(), folder.path()) << "the folder is remembered without its backslash";

  // The save dialog opens in the remembered folder, wherever the process stands.
  const BankState bankBefore = bankState(host);
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  // Leaves the folder, so that bank.fxb can turn up there only through the remembered path.
  SetCurrentDirectoryA(temp);
  ASSERT_EQ(runFileCommand(window, kSaveBank, "Save settings as...", "bank"), "");
  EXPECT_EQ(host->getProgram(), 2) << "the bank save returns to the current program";
  bytes = pagetest::readFile(folder.path() + "\\bank.fxb");
  // 13212 is 28 bytes of header, 128 reserved bytes and 64 records of 204. The size field again
  // leaves out the first 8 bytes, giving 13204.
  ASSERT_EQ(bytes.size(), 13212u);
  BigEndianReader bank(bytes);
  EXPECT_EQ(bank.u32(), fourCc("CcnK"));
  EXPECT_EQ(bank.u32(), 13204u);
  EXPECT_EQ(bank.u32(), fourCc("FxBk"));
  EXPECT_EQ(bank.u32(), 1u);
  EXPECT_EQ(bank.u32(), fourCc("OVLD"));
  EXPECT_EQ(bank.u32(), 1u);
  EXPECT_EQ(bank.u32(), 64u);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(bank.u32(), 0u) << "reserved";
  for (std::size_t i = 0; i < 64; ++i) {
    SCOPED_TRACE("program " + std::to_string(i));
    expectProgramRecord(bank, bankBefore.names[i], bankBefore.values[i]);
  }
  EXPECT_TRUE(bank.atEnd());
  // Takes the first page out of the window before the fresh one is activated in the same parent.
  linked.property()->Deactivate();

  // A fresh filter opens both through its own page.
  pagetest::LinkedPage fresh(LINDREL_PLUGIN_FILE);
  fresh.activate(static_cast<HWND>(window.parentPointer()));
  window.runFor(300ms);
  ASSERT_EQ(runFileCommand(window, kLoadPreset, "Load VST Preset...", "preset.fxp"), "");
  std::vector<float> expected = saved;
  // The saved values date from before parameter 7 was changed, while the file on disk is the
  // overwritten one.
  expected[7] = 0.25f;
  EXPECT_EQ(parameters(fresh.host()), expected);
  EXPECT_EQ(programName(fresh.host(), 0), "A name longer than twenty-ei") << "the record's 28 bytes";
  ASSERT_EQ(runFileCommand(window, kLoadBank, "Load VST Bank...", "bank.fxb"), "");
  const BankState loaded = bankState(fresh.host());
  EXPECT_EQ(loaded.current, 0);
  ASSERT_EQ(loaded.names.size(), 64u);
  for (std::size_t i = 0; i < 64; ++i) {
    // Names come back cut to the record's 28 bytes.
    EXPECT_EQ(loaded.names[i], bankBefore.names[i].substr(0, 28)) << "program " << i;
    EXPECT_EQ(loaded.values[i], bankBefore.values[i]) << "program " << i;
  }
  fresh.property()->Deactivate();
}

// What a refused file must leave alone: the current program, its name and values.
struct Snapshot {
  int32_t program;
  std::string name;
  std::vector<float> values;
  bool operator==(const Snapshot&) const = default;
};
Snapshot snapshot(VstHost* host) {
  return {host->getProgram(), programName(host, host->getProgram()), parameters(host)};
}

// Both plug-ins first write valid files through the host's own save functions. Damaged copies of
// these go straight to the loaders, and one foreign preset then goes through the page.
TEST_F(PresetFiles, RefusedAndDamagedFilesShowOneMessageAndChangeNothing) {
  pagetest::LinkedPage other(TEST_PLUGIN_RECORDING);
  pagetest::LinkedPage linked(LINDREL_PLUGIN_FILE);
  VstHost* host = linked.host();
  auto saveWith = [&](VstHost* from, bool bank) {
    const std::string path = folder.path() + (bank ? "\\made.fxb" : "\\made.fxp");
    FILE* file = std::fopen(path.c_str(), "wb");
    if (bank) {
      from->saveBankFile(file);
    } else {
      from->saveProgramFile(file);
    }
    std::fclose(file);
    return pagetest::readFile(path);
  };
  const std::vector<uint8_t> preset = saveWith(host, false);
  const std::vector<uint8_t> bankBytes = saveWith(host, true);
  const std::vector<uint8_t> otherPreset = saveWith(other.host(), false);
  const std::vector<uint8_t> otherBank = saveWith(other.host(), true);
  // Takes the bytes by value, so the valid original stays usable for later cases. Copying stops at
  // a zero character, so a patch cannot contain a zero byte.
  auto patched = [](std::vector<uint8_t> bytes, std::size_t offset, const char* text) {
    for (std::size_t i = 0; text[i]; ++i) bytes[offset + i] = static_cast<uint8_t>(text[i]);
    return bytes;
  };
  auto cut = [](const std::vector<uint8_t>& bytes, std::size_t size) {
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
  };
  // A bank that declares 2^31 - 1 programs and ends inside its first.
  std::vector<uint8_t> huge = cut(patched(bankBytes, 24, "\x7F\xFF\xFF\xFF"), 156 + 100);

  // Message #1 belongs to a wrong first word, at byte 0, and #2 to a wrong format word, at byte 8.
  const std::string notPreset1 = "The effect file you tried to load is not a valid VST Preset file (#1).";
  const std::string notPreset2 = "The effect file you tried to load is not a valid VST Preset file (#2).";
  const std::string notBank = "The effect file you tried to load is not a valid VST Bank file.";
  const std::string otherPlugin = "The effect file you tried to load is not for this plug-in.";
  const std::string damaged = "The effect file you tried to load is damaged: it ends before its data is complete.";
  struct Case {
    std::string what;
    bool bank;
    std::vector<uint8_t> bytes;
    std::string message;
  };
  std::vector<Case> cases = {
      {"preset without CcnK", false, patched(preset, 0, "XXXX"), notPreset1},
      {"preset of neither format", false, patched(preset, 8, "FxZZ"), notPreset2},
      {"another plug-in's preset", false, otherPreset, otherPlugin},
      {"bank without CcnK", true, patched(bankBytes, 0, "XXXX"), notBank},
      {"another plug-in's bank", true, otherBank, otherPlugin},
      {"bank declaring 2^31 - 1 programs", true, huge, damaged},
  };
  // The cuts fall at the edges of the record: an empty file, inside the first word, one byte short
  // of the header, inside the name, just before the first parameter, among the parameters, and one
  // byte short of the end.
  for (std::size_t size : {0u, 3u, 27u, 40u, 56u, 100u, 203u})
    cases.push_back({"preset cut to " + std::to_string(size), false, cut(preset, size), damaged});
  // Programs start at byte 156, so these cuts end inside the header, one byte before the first
  // program, one byte before that program ends (359 of 360), and one byte before the end of the
  // file.
  for (std::size_t size : {20u, 155u, 156u + 203u, 13211u})
    cases.push_back({"bank cut to " + std::to_string(size), true, cut(bankBytes, size), damaged});

  // A program other than the first and an edited value make the snapshot sensitive: a loader that
  // went back to program 0 or overwrote parameters before refusing would be noticed.
  host->setProgram(5);
  host->setParameter(3, 0.125f);
  const Snapshot before = snapshot(host);
  const std::string path = folder.path() + "\\refused";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pagetest::writeFile(path, c.bytes);
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // The watcher has to be waiting before the load starts, because a message box holds up its
    // caller until someone presses OK.
    realwindow::DialogWatcher watcher({.title = "Sparlink Bridge Error", .button = "OK"});
    const bool loaded = c.bank ? host->loadBankFile(file) : host->loadProgramFile(file);
    std::fclose(file);
    const realwindow::DialogReport report = watcher.wait();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(report.texts, (std::vector<std::string>{c.message, "OK"}));
    EXPECT_TRUE(snapshot(host) == before);
  }

  // Through the page as a person opens it: another plug-in's preset is refused in its box.
  realwindow::HostWindow window(kPageWidth, kPageHeight + kBarHeight, "page host");
  pagetest::writeFile(folder.path() + "\\other.fxp", otherPreset);
  linked.activate(static_cast<HWND>(window.parentPointer()));
  window.runFor(300ms);
  realwindow::DialogReport report;
  realwindow::Person person;
  person.act([&](realwindow::Input& input) {
    if (!pagetest::chooseEditCommand(input, window, kLoadPreset)) return false;
    // Started before the file name is given, since the refusal box can appear as soon as the
    // dialog is answered.
    realwindow::DialogWatcher watcher({.title = "Sparlink Bridge Error", .button = "OK"});
    if (!pagetest::answerFileDialog(input, "Load VST Preset...", "other.fxp")) return false;
    report = watcher.wait();
    return true;
  });
  ASSERT_EQ(pagetest::serveWhile(window, person), "");
  EXPECT_EQ(report.texts, (std::vector<std::string>{otherPlugin, "OK"}));
  EXPECT_TRUE(snapshot(host) == before);
  linked.property()->Deactivate();
}

}  // namespace
