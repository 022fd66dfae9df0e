// The Win32 backend's own rules: one window class per module for as long as a frame needs
// it, no window for a parent that is not one, and no harm when the host destroys its
// window before closing the editor.
#include <gtest/gtest.h>
#include <windows.h>

#include "kit/kit.h"
#include "kit/win32_backend.h"
#include "win32_window.h"

namespace {

constexpr CRect kSize(0, 0, 120, 80);

bool frameClassRegistered() {
  WNDCLASSEXA info{};
  info.cbSize = sizeof info;
  return GetClassInfoExA(kit::win32::moduleInstance(), kit::win32::frameClassName(), &info) != 0;
}

HWND makeTopLevel() {
  // Never shown: Wine takes a shown top-level window down slowly without a window manager.
  return CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 200, 150, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

TEST(Win32Backend, TheFrameClassLivesFromTheFirstFrameToTheLast) {
  HWND host = makeTopLevel();
  ASSERT_NE(host, nullptr);
  EXPECT_FALSE(frameClassRegistered());
  auto first = kit::win32::createBackend(host, kSize);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(frameClassRegistered());
  auto second = kit::win32::createBackend(host, kSize);
  ASSERT_NE(second, nullptr);
  first.reset();
  EXPECT_TRUE(frameClassRegistered()) << "unregistered while a frame still uses it";
  second.reset();
  EXPECT_FALSE(frameClassRegistered()) << "left registered after the last frame";
  DestroyWindow(host);
}

TEST(Win32Backend, NoWindowWithoutARealParent) {
  HWND destroyed = makeTopLevel();
  DestroyWindow(destroyed);
  for (HWND parent : {static_cast<HWND>(nullptr), destroyed}) {
    EXPECT_EQ(kit::win32::createBackend(parent, kSize), nullptr) << parent;
  }
  HWND host = makeTopLevel();
  EXPECT_EQ(kit::win32::createBackend(host, CRect()), nullptr) << "empty size";
  DestroyWindow(host);
  EXPECT_FALSE(frameClassRegistered());
}

TEST(Win32Backend, SurvivesTheHostDestroyingItsWindowFirst) {
  HWND host = makeTopLevel();
  auto backend = kit::win32::createBackend(host, kSize);
  ASSERT_NE(backend, nullptr);
  const HWND child = static_cast<kit::win32::Win32Window*>(backend.get())->handle();
  auto frame = std::make_unique<CFrame>(kSize, std::move(backend));
  DestroyWindow(host);
  EXPECT_FALSE(IsWindow(child));
  frame->redraw();
  frame->idle();
  EXPECT_EQ(frame->getBackend().mouseButtons(), 0);
  EXPECT_EQ(frame->getBackend().popupMenu(kit::PopupMenuRequest{CRect(0, 0, 10, 10), {"a"}, 0}), -1);
  EXPECT_EQ(frame->getBackend().editText(kit::TextEntryRequest{}), std::nullopt);
  frame.reset();
  EXPECT_FALSE(frameClassRegistered());
}

}  // namespace
