// The dialog (resource 128) that reports an exception trapped in a COM entry point, with the
// failure point's two texts. Modal, no owner; only its OK button ends it.
#pragma once

void showExceptionReportDialog();
