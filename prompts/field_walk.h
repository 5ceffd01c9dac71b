// Prompt entry for a new job: the launch options, then a prompt for every field that takes
// operator input; the per-field editor serves the review too.
#pragma once

#include "formats/label_record.h"
#include "prompts/state.h"

namespace prompts {

/// The SkipRules: true for a field that never takes operator input.
bool SkippedField(const formats::LabelRecord& label, int i);
/// A field whose text holds at least two serial marks.
bool IsSerialField(const formats::LabelRecord& label, int i);
/// Asks for LaunchOptions (entry 0); an empty text is accepted.
void EnterLaunchOptions(PromptsState& st);
/// Asks for a prompt for every field the SkipRules let through.
void WalkFields(PromptsState& st);
/// Describes field i and edits its prompt (i from 1 to 99).
void EditFieldPrompt(PromptsState& st, int i);

}  // namespace prompts
