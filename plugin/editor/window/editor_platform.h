// What the plug-in hands the kit before its first window opens: the bitmaps (the DLL's own
// BITMAP resources on Windows, the embedded table elsewhere) and, where the build has one,
// the real window backend.
#pragma once

namespace lindrel::editor {

// Safe to call from every editor's constructor; only the first call installs.
void installEditorPlatform();

}  // namespace lindrel::editor
