// Where the running program lies, for what is installed beside it.
#pragma once

#include <string>

namespace host {

/// The directory of the running executable (from /proc/self/exe), or empty when unknown.
std::string ExecutableDirectory();

}  // namespace host
