// prompts as a whole: start-up, the prompts entered or loaded, the review and the save.
#pragma once

#include "host/host.h"
#include "prompts/state.h"

namespace prompts {

/// The run once the catalogue is loaded: start-up, entry or loading, review, saving.
int DesignJob(PromptsState& st);
/// The whole program; returns the exit status.
int Main(host::Host& h);

}  // namespace prompts
