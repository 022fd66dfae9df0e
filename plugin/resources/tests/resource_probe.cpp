// A DLL that carries the editor's bitmap resources, as the plug-in library does.
#include <windows.h>

extern "C" __declspec(dllexport) int lindrelResourceProbe() { return 1; }
