/*
 * Builds the strings that registration writes or looks up, from plain characters and integers
 * without any Windows type. Key paths are returned as std::string, while names and the library
 * path go into caller's arrays whose size is part of the parameter type. composePageName and
 * cutAtLastUnderscore work as a pair, the second taking off what the first appended.
 */
#include "server/registry_names.h"

#include <cstdio>
#include <cstring>

void formatClsid(char (&text)[kClsidTextSize], const ClsidFields& clsid) {
  // 32 hex digits, 4 hyphens and 2 braces make 38 characters, which with the NUL fill the 39-byte
  // buffer exactly.
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(clsid.data1), static_cast<unsigned>(clsid.data2),
                static_cast<unsigned>(clsid.data3), clsid.data4[0], clsid.data4[1], clsid.data4[2],
                clsid.data4[3], clsid.data4[4], clsid.data4[5], clsid.data4[6], clsid.data4[7]);
}

std::string classKeyPath(const char* clsidText) { return std::string("CLSID\\") + clsidText; }

std::string softSynthKeyPath(const char* clsidText) {
  return std::string("Software\\CLASSES\\TgxSoftSynths\\") + clsidText;
}

void composePageName(char (&pageName)[kRegisteredNameSize], const char* name) {
  constexpr const char* suffix = "_P";
  // 64 - 1 - 2 leaves 61 bytes for the name; 61 with "_P" and the NUL is 64.
  const std::size_t room = kRegisteredNameSize - 1 - std::strlen(suffix);
  std::size_t length = std::strlen(name);
  if (length > room) length = room;
  std::memcpy(pageName, name, length);
  std::strcpy(pageName + length, suffix);
}

void cutAtLastUnderscore(char (&name)[kRegisteredNameSize]) {
  name[kRegisteredNameSize - 1] = '\0';
  // Only the last underscore counts: "A_B_P" becomes "A_B". A name without one is left whole.
  if (char* last = std::strrchr(name, '_')) *last = '\0';
}

bool composeLibraryPath(char (&path)[kPathSize], const char* moduleFileName) {
  path[0] = '\0';
  const char* lastBackslash = std::strrchr(moduleFileName, '\\');
  // The + 1 keeps the backslash. Without any backslash the folder is empty and the path is the
  // bare file name.
  const std::size_t folderLength = lastBackslash ? static_cast<std::size_t>(lastBackslash - moduleFileName) + 1 : 0;
  const std::size_t fileLength = std::strlen(kPluginLibraryFile);
  // >= reserves the NUL: the file name has 17 characters, so a folder of up to 242 fits.
  if (folderLength + fileLength >= kPathSize) return false;
  std::memcpy(path, moduleFileName, folderLength);
  std::memcpy(path + folderLength, kPluginLibraryFile, fileLength + 1);
  return true;
}
