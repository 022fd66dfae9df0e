// The one time format of the filter's media parameters: reference time, 100-ns units. mingw-w64's
// headers do not declare it.
#pragma once

#include <windows.h>

// {93AD712B-DAA0-4FFE-BC81-B0CE500FCDD9}
inline constexpr GUID kTimeFormatReference = {0x93ad712b, 0xdaa0, 0x4ffe, {0xbc, 0x81, 0xb0, 0xce, 0x50, 0x0f, 0xcd, 0xd9}};
