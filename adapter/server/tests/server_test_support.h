// What the Wine tests of the COM server share: the built DLLs' Windows paths, running the real
// regsvr32, and reading registry trees back whole.
#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace servertest {

// A build-tree path as the Wine side sees it (Z: is the root).
std::string windowsPath(const std::string& unixPath);

// Runs "regsvr32 <arguments>" and answers its exit code; ~0u when it did not end within a
// minute (a message box nobody answered), after ending it.
// What it printed (Wine's regsvr32 reports on its output rather than in a box) goes to output.
DWORD runRegsvr32(const std::string& arguments, std::string* output = nullptr);

// Every key and value under root\path: "sub\key" for a key, "sub\key:Name" (":" alone for the
// default value) mapped to "TYPE bytes-as-text". Empty when the key does not exist.
using Tree = std::map<std::string, std::string>;
Tree readTree(HKEY root, const std::string& path);

bool keyExists(HKEY root, const std::string& path);

// The CLSID's braced form, from the system's own StringFromGUID2.
std::string clsidString(const GUID& clsid);

}  // namespace servertest
