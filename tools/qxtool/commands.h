// The subcommands of qxtool, each given the arguments after its own name.
#pragma once

#include <string>
#include <vector>

namespace qxtool {

/// qxtool label list FILE [--json] | qxtool label make DESCRIPTION OUT
int LabelCommand(const std::vector<std::string>& args);
/// qxtool win make DESCRIPTION... OUT | qxtool win show FILE [N] [--recolour]
int WinCommand(const std::vector<std::string>& args);

}  // namespace qxtool
