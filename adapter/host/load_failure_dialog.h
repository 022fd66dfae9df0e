// The dialog that names a plug-in whose creation raised a structured exception (resource 168).
#pragma once

// Modal, no owner; only its OK button ends it.
void showLoadFailureDialog(const char* displayName);
