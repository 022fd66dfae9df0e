/*
 * Helpers that turn registry and process state into plain strings a test can compare. Running
 * regsvr32 joins a child process to a pipe and answers its exit code together with what it
 * printed. Reading a registry tree walks keys depth first and flattens them into one sorted map,
 * so trees read before and after a registration can be compared with ==. The helpers share no
 * state, and each one closes the handles it opened before it returns.
 */
#include "server_test_support.h"

#include <objbase.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <vector>

namespace servertest {

// For example, "/build/a.dll" becomes "Z:\build\a.dll". The path should be absolute, since "Z:"
// without a following backslash means the current directory on that drive.
std::string windowsPath(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

DWORD runRegsvr32(const std::string& arguments, std::string* output) {
  std::string command = "regsvr32.exe " + arguments;
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  // Nothing reads the pipe until the child has ended, so the requested 65536 bytes of buffer have
  // to hold whatever it prints meanwhile.
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 1 << 16)) return ~0u;
  // Both ends were created inheritable; only the write end is meant for the child.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process = {};
  const BOOL started =
      CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    return ~0u;
  }
  // Stays ~0u on a timeout, because the exit code is fetched only after the process has ended by
  // itself.
  DWORD code = ~0u;
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    TerminateProcess(process.hProcess, ~0u);
  }
  std::string printed;
  char buffer[4096];
  DWORD count = 0;
  DWORD available = 0;
  // Peeking first keeps ReadFile from blocking on an empty pipe should some process still hold the
  // write end open.
  while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
         ReadFile(readEnd, buffer, sizeof buffer, &count, nullptr) && count > 0) {
    printed.append(buffer, count);
  }
  if (output) *output = printed;
  CloseHandle(readEnd);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

namespace {

std::string describe(DWORD type, const std::vector<BYTE>& data) {
  std::string text;
  switch (type) {
    case REG_SZ:
      text = "SZ ";
      break;
    case REG_DWORD:
      text = "DWORD ";
      break;
    case REG_BINARY:
      text = "BINARY ";
      break;
    default:
      text = "TYPE" + std::to_string(type) + " ";
  }
  // A DWORD of four bytes is shown in decimal, 1 as "DWORD 1"; one of another size falls through
  // to the byte dump below.
  if (type == REG_DWORD && data.size() == 4) {
    DWORD value;
    std::memcpy(&value, data.data(), 4);
    return text + std::to_string(value);
  }
  for (BYTE byte : data) {
    // Only strings keep their printable characters. The bytes 41 42 00 give "SZ AB<00>" as REG_SZ,
    // so a stored terminator shows, but "BINARY <41><42><00>" as REG_BINARY.
    if (type == REG_SZ && byte >= 0x20 && byte < 0x7f) {
      text += static_cast<char>(byte);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02x>", byte);
      text += hex;
    }
  }
  return text;
}

void readKey(HKEY key, const std::string& prefix, Tree& tree) {
  for (DWORD index = 0;; ++index) {
    char name[16384];
    DWORD nameLength = sizeof name;
    DWORD type = 0;
    DWORD size = 0;
    // The first call asks only for name, type and data size. It also overwrites nameLength with
    // the name's length, hence the reset before the second call fetches the data.
    if (RegEnumValueA(key, index, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    std::vector<BYTE> data(size);
    nameLength = sizeof name;
    RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data.data(), &size);
    data.resize(size);
    tree[prefix + ":" + name] = describe(type, data);
  }
  for (DWORD index = 0;; ++index) {
    char name[256];
    DWORD nameLength = sizeof name;
    if (RegEnumKeyExA(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::string path = prefix.empty() ? name : prefix + "\\" + name;
    // Entered before the key is opened, so a subkey that cannot be read is still listed, without
    // its contents.
    tree[path] = "key";
    HKEY child = nullptr;
    if (RegOpenKeyExA(key, name, 0, KEY_READ, &child) == ERROR_SUCCESS) {
      readKey(child, path, tree);
      RegCloseKey(child);
    }
  }
}

}  // namespace

Tree readTree(HKEY root, const std::string& path) {
  Tree tree;
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return tree;
  // The empty prefix makes paths relative to the opened key, which gets no entry itself. An
  // existing key with no values or subkeys therefore gives an empty tree as well; keyExists tells
  // the two apart.
  readKey(key, "", tree);
  RegCloseKey(key);
  return tree;
}

bool keyExists(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::string clsidString(const GUID& clsid) {
  // The braced form has 38 characters, 39 with its terminator.
  wchar_t wide[40];
  StringFromGUID2(clsid, wide, 40);
  char text[40];
  WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
  return text;
}

}  // namespace servertest
