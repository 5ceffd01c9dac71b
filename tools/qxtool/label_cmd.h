// qxtool label: a label file's listing, and a label file built from a text description.
#pragma once

#include <string>
#include <vector>

namespace qxtool {

/// qxtool label list FILE [--json] | qxtool label make DESCRIPTION OUT
int LabelCommand(const std::vector<std::string>& args);

}  // namespace qxtool
