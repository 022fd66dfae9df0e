// The library's one buffer for the rename dialog (modal, so one is enough).
#pragma once

extern char programNameBuffer[80];
