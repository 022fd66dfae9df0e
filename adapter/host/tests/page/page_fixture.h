// What the property page's Wine tests stand on: a plug-in installed as a user installs it, a
// filter made as the class factory makes it, a page linked to it and shown in a host window,
// and the person's side of popup menus and file dialogs.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filter_fixture.h"
#include "host/panel_page.h"
#include "host/vst_host.h"
#include "realwindow/harness.h"

namespace pagetest {

constexpr int kPageWidth = 640;
constexpr int kPageHeight = 437;
constexpr int kBarHeight = 16;

// A plug-in library in a folder of its own, a filter on it and a page linked to it.
class LinkedPage {
public:
  explicit LinkedPage(const std::string& builtPlugin);
  ~LinkedPage();
  LinkedPage(const LinkedPage&) = delete;
  LinkedPage& operator=(const LinkedPage&) = delete;

  PanelPage* page() const { return pageObject; }
  IPropertyPage* property() const { return propertyPage; }
  VstHost* host() const { return filter->vstHost(); }
  DxPlugFilter* dxFilter() const { return filter.get(); }
  const std::string& pluginPath() const { return plugin.path(); }
  // Activates the page at (0, 0) of parent.
  void activate(HWND parent);

private:
  filter_test::InstalledPlugin plugin;
  PlugDescriptor descriptor;
  filter_test::FilterHandle filter;
  PanelPage* pageObject = nullptr;
  IPropertyPage* propertyPage = nullptr;
};

// One entry of a popup menu as the window system holds it.
struct MenuEntry {
  std::string text;
  UINT id = 0;
  ULONG_PTR data = 0;
  std::vector<MenuEntry> submenu;
};
// The popup menu on the screen now (read through its window), empty when none is open.
std::vector<MenuEntry> openMenuEntries();

// A top-level window with exactly this title, waited for (bounded); null when none came.
HWND waitForWindow(const std::string& title, std::chrono::milliseconds timeout = std::chrono::seconds(15));

// The person clicks the bar at x, waits for a popup and hands it to choose, which acts on it
// (clicks an entry or presses Escape) and answers whether that went through.
bool clickBarAndChoose(realwindow::Input& input, const realwindow::HostWindow& window, int x,
                       const std::function<bool(realwindow::Input&, const realwindow::MenuWindow&,
                                                const std::vector<MenuEntry>&)>& choose);
// Clicks the bar's EDIT button and chooses the edit menu's entry at position index.
bool chooseEditCommand(realwindow::Input& input, const realwindow::HostWindow& window, int index);

// Answers the open or save dialog titled title by typing a file name (no folder: the person
// works in the folder it opens in) and Return.
bool answerFileDialog(realwindow::Input& input, const std::string& title, const std::string& path);

// Runs the window's message loop while person acts; the person's failure, empty when none.
std::string serveWhile(realwindow::HostWindow& window, realwindow::Person& person,
                       std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Reads big-endian fields from a file's bytes, independently of the adapter's codec.
class BigEndianReader {
public:
  explicit BigEndianReader(std::vector<uint8_t> data) : bytes(std::move(data)) {}
  uint32_t u32();
  float f32();
  std::string text(std::size_t size);  // size raw bytes, up to the first zero
  std::size_t offset() const { return position; }
  bool atEnd() const { return position == bytes.size(); }

private:
  std::vector<uint8_t> bytes;
  std::size_t position = 0;
};

std::vector<uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// A fresh folder under the temporary one, removed with what is in it.
class Folder {
public:
  Folder();
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::string& path() const { return folder; }  // without a trailing backslash

private:
  std::string folder;
};

}  // namespace pagetest
