// The name a save writes to: the chosen name with ".fxp" or ".fxb" appended unless it already
// ends with that extension in any case, so choosing an existing "a.FXP" overwrites it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fx {

// extension without the dot: "fxp" or "fxb".
std::string fileNameWithExtension(std::string_view chosen, std::string_view extension);

// The same in place in a fixed buffer; false, with path unchanged, when the result would not fit.
bool addFileExtension(char* path, std::size_t capacity, std::string_view extension);

}  // namespace fx
