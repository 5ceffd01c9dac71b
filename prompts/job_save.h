// Saving the job, replaced whole so that a failed save never costs the supervisor the job they
// had.
#pragma once

#include <string>

#include "prompts/state.h"

namespace prompts {

/// The name the command line gives the job to save, cut to kFileNameMax; "" when it gives none.
std::string JobNameToSave(const PromptsState& st);
/// Writes the job, with the overwrite question and a retry under another name after a failure.
void SaveJob(PromptsState& st);

}  // namespace prompts
