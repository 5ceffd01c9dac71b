// The review: the prompts listed page by page, any field's prompt changed by its number, then
// the two job options.
#pragma once

#include "prompts/state.h"

namespace prompts {

/// Lists the prompts page by page, edits those chosen by number, then asks the two options.
void ReviewPrompts(PromptsState& st);

}  // namespace prompts
