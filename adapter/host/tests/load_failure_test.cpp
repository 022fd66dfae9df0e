// A plug-in library that does not load, as the user meets it: the message box for a library
// without a usable effect, the load-failure dialog for one that faults in main or effOpen. Each
// is answered by the watcher, which reads its words; the wrapper stays empty and the process
// goes on.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/vst_host.h"
#include "host_test_support.h"
#include "realwindow/dialog_watcher.h"
#include "server/adapter_globals.h"
#include "server/tests/dialog_texts.h"
#include "test_plugin_log.h"

namespace {

using Texts = std::vector<std::string>;

void expectEmpty(VstHost& host, hosttest::TestOwner& owner) {
  EXPECT_EQ(host.effect(), nullptr);
  EXPECT_EQ(host.getNumParams(), 0);
  EXPECT_EQ(host.getNumPrograms(), 0);
  EXPECT_EQ(host.channelCount(), 0);
  EXPECT_EQ(host.getParameter(0), 0.0f);
  char name[64] = "left over";
  host.getProgramName(0, name);
  EXPECT_STREQ(name, "");
  host.setSampleRateAndBlockSize(1, 44100, 256);
  EXPECT_EQ(owner.frames, 64);
}

class LoadFailure : public ::testing::Test {
protected:
  void SetUp() override { adapter::module = GetModuleHandleA(nullptr); }
  hosttest::TempFolder folder;
  hosttest::TestOwner owner;
};

TEST_F(LoadFailure, ALibraryWithoutAUsableEffectIsNamedInAMessageBox) {
  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"missing library", folder.path() + "Missing_Plugin.dll"},
      {"no entry point", hosttest::copyInto(folder, TEST_PLUGIN_NO_ENTRY)},
      {"no effect", hosttest::copyInto(folder, TEST_PLUGIN_NO_EFFECT)},
      {"wrong magic", hosttest::copyInto(folder, TEST_PLUGIN_WRONG_MAGIC)},
      {"other architecture", hosttest::copyInto(folder, TEST_PLUGIN_OTHER_ARCH)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VstHost host(&owner);
    realwindow::DialogWatcher watcher({.title = "Sparlink Bridge Error", .button = "OK"});
    EXPECT_FALSE(host.loadPlugin(c.path.c_str()));
    const realwindow::DialogReport report = watcher.wait();
    EXPECT_EQ(report.error, "");
    EXPECT_TRUE(report.pressedWithInput);
    EXPECT_EQ(report.texts, (Texts{"The following VST plug-in failed to load:-  " + c.path, "OK"}));
    expectEmpty(host, owner);
    // The library was released: nothing of it stays mapped.
    EXPECT_EQ(GetModuleHandleA(c.path.c_str()), nullptr);
  }
}

TEST_F(LoadFailure, AFaultInMainOrEffOpenShowsTheLoadFailureDialogAndTheProcessGoesOn) {
  for (const char* file : {TEST_PLUGIN_FAULT_IN_MAIN, TEST_PLUGIN_FAULT_IN_OPEN}) {
    SCOPED_TRACE(file);
    const std::string path = hosttest::copyInto(folder, file);
    VstHost host(&owner);
    realwindow::DialogWatcher watcher(
        {.title = "Sparlink Bridge: Serious error", .button = "OK", .tryEscapeAndClose = true});
    EXPECT_FALSE(host.loadPlugin(path.c_str()));
    const realwindow::DialogReport report = watcher.wait();
    EXPECT_EQ(report.error, "");
    EXPECT_TRUE(report.stayedAfterEscape);
    EXPECT_TRUE(report.stayedAfterClose);
    EXPECT_TRUE(report.closed);
    EXPECT_EQ(report.texts, servertest::loadFailureTexts("Orvik Lindrel DX"));
    expectEmpty(host, owner);
  }
  // A good plug-in loads afterwards in the same process, with no box at all.
  const std::string good = hosttest::copyInto(folder, TEST_PLUGIN_RECORDING);
  VstHost host(&owner);
  EXPECT_TRUE(host.loadPlugin(good.c_str()));
  EXPECT_EQ(host.getNumParams(), 8);
}

}  // namespace
