// The words a user reads in the adapter's two dialogs and in its message boxes, in the order of
// their controls; shared by the tests that show them in process and through regsvr32.
#pragma once

#include <string>
#include <vector>

namespace servertest {

using Texts = std::vector<std::string>;

// One entry per control, seven in all, and the tests compare the whole vector with what the dialog
// shows, so a missing, extra or reordered control fails as surely as a changed word. Literals with
// no comma between them join into one entry: a comma added at such a break would split one
// control's text in two.
inline Texts exceptionReportTexts(const std::string& function, const std::string& step) {
  return {"Sparlink Bridge encountered an exception while attempting to perform the function:-",
          function,
          "The failure point was reported as follows:-",
          step,
          "The Configuration Wizard has trapped this error, and will attempt to continue normally. However, it may "
          "have become unstable - if this is the case, reboot your system and re-run this Wizard.",
          "Please report this error, with the two texts above, to Orvik Lindrel support at "
          "support@orvik-lindrel.example.",
          "OK"};
}

// Nine entries, ending with the button. The name is expected exactly as passed in, so a dialog
// that shortened it would not match.
inline Texts loadFailureTexts(const std::string& name) {
  return {"The following plug-in:-",
          name,
          "caused a serious error during load.  The cause may be one of the following:-",
          "* The plug-in is not installed correctly.",
          "* Your computer is low on memory or other resources.",
          "* The plug-in is incompatible with the Sparlink Bridge.",
          "The Configuration Wizard has disabled this plug-in in the Sparlink Bridge, and will attempt to continue "
          "normally. However, it may have become unstable - if this is the case, reboot your system and re-run this "
          "Wizard.",
          "Please uninstall the plug-in in question, and contact Orvik Lindrel support at "
          "support@orvik-lindrel.example so that the cause can be found and resolved.",
          "OK"};
}

// A single message-box text without its button, unlike the two lists above. The doubled line
// breaks leave a blank line on either side of the name.
inline std::string unavailableText(const std::string& name) {
  return "A plug-in was requested that appears to be unavailable.\n Perhaps you uninstalled it? The adapter believes "
         "the missing plug-in to be\n\n" +
         name +
         "\n\nWe recommend that if you removed this plug-in from your VST plug-ins folder,\n you replace it and run "
         "Sparlink Setup again.";
}

}  // namespace servertest
