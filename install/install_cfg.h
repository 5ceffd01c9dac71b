// INSTALL.CFG: the three paths the installation chose, for programs installed later.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "install/state.h"

namespace install {

/// Three length-prefixed texts of 256 bytes each.
constexpr size_t kCfgFieldSize = 256;
constexpr size_t kCfgSize = 3 * kCfgFieldSize;

/// Writes INSTALL.CFG into the program directory, replacing one there.
void WriteInstallCfg(InstallState& st);

}  // namespace install
