#pragma once

#include <string>
#include <vector>

namespace lindrel::tool {

// Resolves --program: a number as listed by `lindrel info` (1 is the first program) or a name,
// matched exactly first and then without regard to case. Returns the 0-based program index;
// throws UsageError for an unknown or ambiguous program.
int findProgram(const std::string& selector, const std::vector<std::string>& programNames);

}  // namespace lindrel::tool
