// Loading the job to edit, with another name asked for after a failure.
#pragma once

#include "prompts/state.h"

namespace prompts {

/// Loads the job to edit (EditMode), asking for another name after a failure.
void LoadJobForEdit(PromptsState& st);

}  // namespace prompts
