// Start-up: the command line and the label file, with the one write to a label file that the
// designer ever makes, filling in an empty data file name.
#pragma once

#include "prompts/state.h"

namespace prompts {

/// Reads the command line; outside EditMode opens the label (asking for its name when none was
/// given) and fills in a missing data file name. Ends the program on a label file error.
void StartUp(PromptsState& st);

}  // namespace prompts
