/*
 * Joins an optional prefix and a display name in one fixed buffer, dropping the bytes that do not
 * fit.
 */
#include "server/registered_name.h"

#include <cstring>

void composeRegisteredName(char (&name)[kRegisteredNameSize], const char* displayName, bool vstPrefix) {
  std::size_t length = 0;
  auto append = [&](const char* text) {
    // The + 1 keeps the last slot for the NUL: after "VST " at most 59 bytes of the display name
    // are taken.
    for (; *text && length + 1 < kRegisteredNameSize; ++text) name[length++] = *text;
  };
  if (vstPrefix) append("VST ");
  append(displayName ? displayName : "");
  name[length] = '\0';
}
