#pragma once

#include <string>

namespace lindrel::tool {

// The full path of the running tool; empty when the system does not say.
std::string executablePath();

}  // namespace lindrel::tool
