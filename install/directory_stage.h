// Stage 3: the program, template and fonts directories, proposed and edited until each can be
// made and entered.
#pragma once

#include <string>
#include <string_view>

#include "install/state.h"

namespace install {

/// Makes the target drive current and proposes the three directories from its current directory.
void ProposeDirectories(InstallState& st);
/// The normal form of a directory text: no trailing backslash, no drive, a leading backslash.
std::string NormalDirectory(std::string_view text);
/// The target drive followed by the directory ("C:\" for the root).
std::string FullPath(const InstallState& st, std::string_view dir);
/// The directory screen with its edit screens, until all three directories pass their trial.
void ChooseDirectories(InstallState& st);

}  // namespace install
