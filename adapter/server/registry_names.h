// Texts that registration and the descriptor list compose: CLSIDs in their braced form, the
// registry key paths, the page's and the filter mapper's names, the plug-in library's path.
// All fixed-size buffers; nothing is ever written past one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "server/registered_name.h"

// A CLSID's fields, without the Windows GUID type.
struct ClsidFields {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};

constexpr std::size_t kClsidTextSize = 39;  // 38 characters and the NUL
constexpr std::size_t kPathSize = 260;
constexpr const char* kPluginLibraryFile = "Orvik_Lindrel.dll";

// "{3A7C1E52-9B04-4D6F-A1C8-52E07B9D4F10}", upper-case hex as StringFromGUID2 writes it.
void formatClsid(char (&text)[kClsidTextSize], const ClsidFields& clsid);

// "CLSID\{...}" and "Software\CLASSES\TgxSoftSynths\{...}".
std::string classKeyPath(const char* clsidText);
std::string softSynthKeyPath(const char* clsidText);

// The page class's name: name followed by "_P"; name is cut first so the suffix always fits.
void composePageName(char (&pageName)[kRegisteredNameSize], const char* name);

// The filter mapper's name: the text cut at its last "_" (a page name back to its base).
void cutAtLastUnderscore(char (&name)[kRegisteredNameSize]);

// The folder of moduleFileName (up to and including its last backslash) followed by
// kPluginLibraryFile. False, with an empty path, when that does not fit in 260 bytes.
bool composeLibraryPath(char (&path)[kPathSize], const char* moduleFileName);
