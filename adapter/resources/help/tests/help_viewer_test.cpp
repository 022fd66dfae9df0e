// Opens the compiled help the way the property page's Help does: HtmlHelp with HH_DISPLAY_TOPIC,
// the desktop as owner, sparlink.chm from the folder of the running module, and no topic of its
// own, so the viewer shows the file's default topic in its own window.
#include <windows.h>

#include <commctrl.h>
#include <htmlhelp.h>

#include <gtest/gtest.h>

#include <string>

#include "realwindow/harness.h"

namespace {

std::string helpFileBesideModule()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1) + "sparlink.chm";
}

struct Found {
    HWND tree = nullptr;
};

BOOL CALLBACK findTree(HWND child, LPARAM data)
{
    char name[64] = {};
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpA(name, WC_TREEVIEWA) != 0) return TRUE;
    reinterpret_cast<Found*>(data)->tree = child;
    return FALSE;
}

std::string itemText(HWND tree, HTREEITEM item)
{
    char text[128] = {};
    TVITEMA it{};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = text;
    it.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    return text;
}

// Serves the viewer's windows until done() holds, within a generous bound (25 ms a round).
template <typename Done>
bool pumpUntil(Done done, int rounds = 400)
{
    for (int i = 0; i < rounds; ++i) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (done()) return true;
        Sleep(25);
    }
    return false;
}

}  // namespace

TEST(HelpViewer, ShowsTheHelpWindowWithItsContents)
{
    const std::string file = helpFileBesideModule();
    ASSERT_NE(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES) << file;

    const HWND viewer = HtmlHelpA(GetDesktopWindow(), file.c_str(), HH_DISPLAY_TOPIC, 0);
    ASSERT_NE(viewer, nullptr) << file;

    Found found;
    ASSERT_TRUE(pumpUntil([&] {
        EnumChildWindows(viewer, findTree, reinterpret_cast<LPARAM>(&found));
        return found.tree && SendMessageA(found.tree, TVM_GETCOUNT, 0, 0) > 0;
    })) << "the viewer shows no contents";

    char title[128] = {};
    GetWindowTextA(viewer, title, sizeof title);
    EXPECT_STREQ(title, "Orvik Lindrel DX Help");

    const auto root = reinterpret_cast<HTREEITEM>(SendMessageA(found.tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    EXPECT_EQ(itemText(found.tree, root), "Orvik Lindrel DX");
    EXPECT_EQ(SendMessageA(found.tree, TVM_GETCOUNT, 0, 0), 5);
    RECT pane{};
    GetWindowRect(found.tree, &pane);
    EXPECT_GT(pane.right - pane.left, 100) << "the contents pane is folded away";

    pumpUntil([] { return false; }, 20);  // a moment to paint, for the picture only
    realwindow::savePicture(realwindow::screenPicture(), "help_viewer.png");
    HtmlHelpA(nullptr, nullptr, HH_CLOSE_ALL, 0);
}
