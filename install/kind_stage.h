// Stage 1: the installation kind.
#pragma once

#include "install/state.h"

namespace install {

/// Shows the menu until a key 1 to 4 is typed.
void ChooseKind(InstallState& st);

}  // namespace install
