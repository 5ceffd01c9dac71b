/*
 * Runs the steps in order on one shared PromptsState: Main loads the messages first, StartUp comes
 * before the test of EditMode, and the review settles both option letters before SaveJob writes
 * them.
 */
#include "prompts/program.h"

#include "prompts/field_walk.h"
#include "prompts/job_load.h"
#include "prompts/job_save.h"
#include "prompts/review.h"
#include "prompts/start_up.h"

namespace prompts {

int DesignJob(PromptsState& st) {
  StartUp(st);
  if (st.EditMode) {
    LoadJobForEdit(st);
  } else {
    EnterLaunchOptions(st);
    WalkFields(st);
  }
  ReviewPrompts(st);
  SaveJob(st);
  return 0;
}

int Main(host::Host& h) {
  PromptsState st(h);
  console::LoadMessages(h, st.messages, console::kPromptsCatalogue);
  return DesignJob(st);
}

}  // namespace prompts
