/*
 * Sets up the objects the property page tests work on and plays the user's part on menus and
 * dialogs. The click helpers are meant for a person's thread while serveWhile keeps the window's
 * own thread handling messages, since a click has no effect until that thread takes it from its
 * queue. A click on the bar goes through clickBarAndChoose, which waits for the popup, reads its
 * entries with openMenuEntries and hands both to the caller's function. The other helpers move
 * file bytes, decode big-endian fields and provide temporary folders.
 */
#include "page_fixture.h"

#include <cstdio>
#include <cstring>
#include <thread>

namespace pagetest {

LinkedPage::LinkedPage(const std::string& builtPlugin)
    : plugin(builtPlugin), descriptor(filter_test::descriptorFor(plugin.path())), filter(descriptor) {
  HRESULT result = S_OK;
  pageObject = new PanelPage(descriptor.displayName, nullptr, &result, descriptor.pageClsid, descriptor.editorWidth,
                             descriptor.editorHeight);
  // This fetches the interface reference that the destructor releases; pageObject is a plain
  // pointer to the same object and is not released separately.
  pageObject->NonDelegatingQueryInterface(IID_IPropertyPage, reinterpret_cast<void**>(&propertyPage));
  IBaseFilter* base = filter.baseFilter();
  IUnknown* objects[] = {base};
  propertyPage->SetObjects(1, objects);
  base->Release();
}

LinkedPage::~LinkedPage() {
  // The page is unlinked while the filter still exists: the members are destroyed only after this
  // body has run.
  propertyPage->SetObjects(0, nullptr);
  propertyPage->Release();
}

void LinkedPage::activate(HWND parent) {
  const RECT area = {0, 0, kPageWidth, kPageHeight + kBarHeight};
  propertyPage->Activate(parent, &area, TRUE);
}

namespace {

std::vector<MenuEntry> entriesOf(HMENU menu) {
  std::vector<MenuEntry> entries;
  const int count = GetMenuItemCount(menu);
  // Entries are read by position, so those without a useful id, such as submenu parents, are
  // included too.
  for (int i = 0; i < count; ++i) {
    MenuEntry entry;
    char text[128] = {};
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_DATA | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text - 1;
    GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
    entry.text = text;
    entry.id = info.wID;
    entry.data = info.dwItemData;
    if (info.hSubMenu) entry.submenu = entriesOf(info.hSubMenu);
    entries.push_back(entry);
  }
  return entries;
}

// Checks the condition about every 20 ms and once more after the deadline, so a zero timeout still
// gets one check and a change during the last sleep is seen.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

}  // namespace

std::vector<MenuEntry> openMenuEntries() {
  HWND window = FindWindowA("#32768", nullptr);
  if (!window) return {};
  auto menu = reinterpret_cast<HMENU>(SendMessageA(window, MN_GETHMENU, 0, 0));
  return menu ? entriesOf(menu) : std::vector<MenuEntry>{};
}

HWND waitForWindow(const std::string& title, std::chrono::milliseconds timeout) {
  HWND found = nullptr;
  waitUntil(
      [&] {
        found = FindWindowA(nullptr, title.c_str());
        return found != nullptr && IsWindowVisible(found);
      },
      timeout);
  return found;
}

bool clickBarAndChoose(realwindow::Input& input, const realwindow::HostWindow& window, int x,
                       const std::function<bool(realwindow::Input&, const realwindow::MenuWindow&,
                                                const std::vector<MenuEntry>&)>& choose) {
  // y = 8 is the middle of the 16 pixel bar.
  if (!input.click(window.toScreen(x, 8))) return false;
  const std::optional<realwindow::MenuWindow> menu = input.waitForMenu();
  if (!menu) return false;
  const std::vector<MenuEntry> entries = openMenuEntries();
  const bool chosen = choose(input, *menu, entries);
  // The wait for the menu to close stands first, so it takes place even when choose failed.
  return input.waitForMenuClosed() && chosen;
}

bool chooseEditCommand(realwindow::Input& input, const realwindow::HostWindow& window, int index) {
  return clickBarAndChoose(input, window, 10, [index](realwindow::Input& in, const realwindow::MenuWindow& menu,
                                                      const std::vector<MenuEntry>&) {
    // The cast turns a negative index into a huge one, so this one comparison refuses both ends.
    if (static_cast<std::size_t>(index) >= menu.items.size()) return false;
    return in.click(menu.items[static_cast<std::size_t>(index)].centre());
  });
}

bool answerFileDialog(realwindow::Input& input, const std::string& title, const std::string& path) {
  HWND dialog = waitForWindow(title);
  if (!dialog) return false;
  // The file name box has the keyboard when the dialog opens; a moment lets it settle.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const bool typed = input.type(path) && input.key("Return");
  const bool closed = typed && waitUntil([&] { return !IsWindow(dialog); }, std::chrono::seconds(15));
  // A dialog the person could not answer is cancelled, so the test goes on to report it.
  if (!closed && IsWindow(dialog)) {
    realwindow::savePicture(realwindow::screenPicture(), "file_dialog_unanswered.png");
    // Posted, so this thread does not wait for the dialog; the answer stays false because closed
    // was settled above.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }
  return closed;
}

std::string serveWhile(realwindow::HostWindow& window, realwindow::Person& person, std::chrono::milliseconds timeout) {
  const bool ended = window.runUntil([&] { return person.done(); }, timeout);
  std::string failure = person.join();
  // The timeout text is used only when the person gave no reason of its own.
  if (!ended && failure.empty()) failure = "the person did not finish in time";
  return failure;
}

uint32_t BigEndianReader::u32() {
  // With fewer than four bytes left the reader jumps to the end and gives 0, so atEnd() becomes
  // true. Otherwise 00 00 01 02 gives 258.
  if (position + 4 > bytes.size()) {
    position = bytes.size();
    return 0;
  }
  const uint32_t value = (uint32_t{bytes[position]} << 24) | (uint32_t{bytes[position + 1]} << 16) |
                         (uint32_t{bytes[position + 2]} << 8) | uint32_t{bytes[position + 3]};
  position += 4;
  return value;
}

float BigEndianReader::f32() {
  const uint32_t bits = u32();
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string BigEndianReader::text(std::size_t size) {
  if (position + size > bytes.size()) size = bytes.size() - position;
  std::string raw(reinterpret_cast<const char*>(bytes.data() + position), size);
  // The whole field is consumed even when the text ends early: a field of 8 bytes holding "abc"
  // and zeros gives three characters and moves on by 8.
  position += size;
  return raw.substr(0, raw.find('\0'));
}

std::vector<uint8_t> readFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    uint8_t buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
  }
  return bytes;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

Folder::Folder() {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  char unique[MAX_PATH] = {};
  GetTempFileNameA(temp, "pg", 0, unique);
  // GetTempFileName has created a file to reserve the name, and a folder of that name cannot be
  // made until the file is gone.
  DeleteFileA(unique);
  folder = unique;
  CreateDirectoryA(folder.c_str(), nullptr);
}

Folder::~Folder() {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((folder + "\\" + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    // The search is closed before the folder is removed, as an open search handle can keep the
    // folder in use.
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace pagetest
