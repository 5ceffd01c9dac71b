// qxtool win: a window file built from text sources, and its listing or one image drawn.
#pragma once

#include <string>
#include <vector>

namespace qxtool {

/// qxtool win make DESCRIPTION... OUT | qxtool win show FILE [N] [--recolour]
int WinCommand(const std::vector<std::string>& args);

}  // namespace qxtool
