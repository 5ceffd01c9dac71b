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

/// The 768 bytes of INSTALL.CFG: program, fonts and template paths, zeros after each text.
std::array<uint8_t, kCfgSize> InstallCfgImage(const InstallState& st);
/// Writes INSTALL.CFG into the program directory, replacing one there.
void WriteInstallCfg(InstallState& st);

}  // namespace install
