// The exception report and load-failure dialogs as a user meets them: their words, OK as the
// only way out, a long name kept whole in its field, and a picture to look at.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "dialog_texts.h"
#include "host/load_failure_dialog.h"
#include "realwindow/dialog_watcher.h"
#include "realwindow/harness.h"
#include "resources/resource_ids.h"
#include "server/adapter_globals.h"
#include "server/exception_report_dialog.h"

namespace {

using namespace std::chrono_literals;

// Waits for the dialog titled title, saves a picture of the screen, then lets the watcher
// answer it: Escape and the close box first, then OK.
realwindow::DialogReport pictureAndAnswer(const char* title, const char* pictureName, std::string* nameField) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  HWND dialog = nullptr;
  while (!(dialog = FindWindowA(nullptr, title)) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  if (dialog) {
    // Let it paint before the picture is taken.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    std::this_thread::sleep_for(300ms);
    realwindow::savePicture(realwindow::screenPicture(), pictureName);
    if (nameField) {
      char text[512] = {};
      GetDlgItemTextA(dialog, IDC_PLUGIN_NAME, text, sizeof text);
      *nameField = text;
    }
  }
  realwindow::DialogWatcher watcher({.title = title, .button = "OK", .tryEscapeAndClose = true});
  return watcher.wait();
}

void expectAnsweredOnlyByOk(const realwindow::DialogReport& report) {
  EXPECT_EQ(report.error, "");
  EXPECT_TRUE(report.found);
  EXPECT_TRUE(report.stayedAfterEscape);
  EXPECT_TRUE(report.stayedAfterClose);
  EXPECT_TRUE(report.closed);
}

TEST(ServerDialogs, ExceptionReportShowsTheFailurePoint) {
  adapter::setFailureFunction("DllUnregister");
  adapter::setFailureStep("Instantiating a plug");
  realwindow::DialogReport report;
  std::thread person([&] { report = pictureAndAnswer("Sparlink Bridge - Exception", "exception_report.png", nullptr); });
  showExceptionReportDialog();
  person.join();
  expectAnsweredOnlyByOk(report);
  EXPECT_EQ(report.texts, servertest::exceptionReportTexts("DllUnregister", "Instantiating a plug"));
}

TEST(ServerDialogs, LoadFailureNamesThePlugInWhole) {
  struct Case {
    std::string name;
    const char* picture;
  } cases[] = {
      {"Orvik Lindrel DX", "load_failure.png"},
      {std::string("Orvik Lindrel DX, a name far longer than its field is wide, which scrolls inside it and ") +
           "is never cut short, however long it grows: " + std::string(120, 'x'),
       "load_failure_long_name.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    realwindow::DialogReport report;
    std::string field;
    std::thread person([&] { report = pictureAndAnswer("Sparlink Bridge: Serious error", c.picture, &field); });
    showLoadFailureDialog(c.name.c_str());
    person.join();
    expectAnsweredOnlyByOk(report);
    EXPECT_EQ(report.texts, servertest::loadFailureTexts(c.name));
    EXPECT_EQ(field, c.name);
  }
}

}  // namespace
