// Saving the job, replaced whole so that a failed save never costs the supervisor the job they
// had.
#pragma once

#include "prompts/state.h"

namespace prompts {

/// Writes the job, with the overwrite question and a retry under another name after a failure.
void SaveJob(PromptsState& st);

}  // namespace prompts
