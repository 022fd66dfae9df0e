// The recursive key deletion registration uses: whole trees go, a missing key is no error, an
// empty name is refused, and a key that cannot be opened is reported in its box.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "realwindow/dialog_watcher.h"
#include "server/registration.h"

namespace {

constexpr const char* kBase = "Software\\SparlinkServerTest";

bool exists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

void create(const std::string& path) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, path.c_str(), &key), ERROR_SUCCESS);
  RegSetValueExA(key, "Value", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
  RegCloseKey(key);
}

TEST(RegistryKeys, DeletesAWholeTreeAndLeavesItsParent) {
  const std::string tree = std::string(kBase) + "\\Tree";
  for (const char* leaf : {"\\A\\A1\\A11", "\\A\\A2", "\\B", "\\C\\C1"}) create(tree + leaf);
  create(std::string(kBase) + "\\Sibling");
  EXPECT_EQ(deleteKeyRecursive(HKEY_CURRENT_USER, tree.c_str()), S_OK);
  EXPECT_FALSE(exists(tree));
  EXPECT_TRUE(exists(std::string(kBase) + "\\Sibling"));
  RegDeleteTreeA(HKEY_CURRENT_USER, kBase);
}

TEST(RegistryKeys, AMissingKeyIsNoErrorAndAnEmptyNameIsRefused) {
  EXPECT_EQ(deleteKeyRecursive(HKEY_CURRENT_USER, "Software\\SparlinkServerTest\\Never\\There"), S_OK);
  EXPECT_EQ(deleteKeyRecursive(HKEY_CURRENT_USER, ""), E_FAIL);
  EXPECT_EQ(deleteKeyRecursive(HKEY_CURRENT_USER, nullptr), E_FAIL);
}

TEST(RegistryKeys, AKeyThatCannotBeOpenedIsReported) {
  realwindow::DialogWatcher watcher({.title = "Debug message."});
  // A path the registry refuses to open (a leading backslash is malformed).
  EXPECT_EQ(deleteKeyRecursive(HKEY_CURRENT_USER, "\\Software\\SparlinkServerTest"), S_OK);
  const realwindow::DialogReport report = watcher.wait();
  EXPECT_EQ(report.error, "");
  EXPECT_EQ(report.texts, (std::vector<std::string>{"ESK: Open base key failed.", "OK"}));
}

}  // namespace
