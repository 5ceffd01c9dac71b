// Stage 2: the source and target drives, from the command line or asked for.
#pragma once

#include <string_view>

#include "install/state.h"

namespace install {

/// A letter A-Z in either case followed by a colon; later characters are not looked at.
bool IsDriveSpec(std::string_view text);
/// Takes the drives from the command line or asks for them until they are acceptable.
void ChooseDrives(InstallState& st);

}  // namespace install
