// Where the running program lies, for what is installed beside it.
#pragma once

#include <string>
#include <vector>

namespace host {

/// The directory of the running executable (from /proc/self/exe), or empty when unknown.
std::string ExecutableDirectory();

/// The suite's program files: the running program, and those of the suite's names beside it.
std::vector<std::string> SuiteProgramFiles();

}  // namespace host
