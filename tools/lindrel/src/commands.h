#pragma once

#include <string>
#include <vector>

namespace lindrel::tool {

// Each subcommand takes the arguments after its name and returns the process exit code.
int runInfo(const std::vector<std::string>& arguments);
int runProcess(const std::vector<std::string>& arguments);
int runResponse(const std::vector<std::string>& arguments);
int runBench(const std::vector<std::string>& arguments);
int runValidate(const std::vector<std::string>& arguments);
int runDemo(const std::vector<std::string>& arguments);
int runEditor(const std::vector<std::string>& arguments);
int runEdit(const std::vector<std::string>& arguments);
int runPreset(const std::vector<std::string>& arguments);

}  // namespace lindrel::tool
