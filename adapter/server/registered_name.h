// The name a descriptor registers under, composed in the 64-byte buffers registration uses.
#pragma once

#include <cstddef>

constexpr std::size_t kRegisteredNameSize = 64;

// "VST " when vstPrefix, then displayName, cut to 63 bytes so it always fits with its NUL.
void composeRegisteredName(char (&name)[kRegisteredNameSize], const char* displayName, bool vstPrefix);
