// The designer's run order.
#pragma once

#include "host/host.h"
#include "prompts/state.h"

namespace prompts {

/// The run after the catalogue is loaded: start-up, entry or loading, review, saving.
int RunDesigner(PromptsState& st);
/// The whole program; returns the exit status.
int RunPrompts(host::Host& h);

}  // namespace prompts
