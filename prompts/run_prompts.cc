/*
 * Carries one PromptsState through a whole session, so each step finds what the previous one left
 * there. The catalogue is loaded first because StartUp already asks and reports through it;
 * StartUp then settles EditMode, which picks between loading a saved job and walking the fields.
 */
#include "prompts/run_prompts.h"

#include <string>

#include "prompts/field_walk.h"
#include "prompts/job_load.h"
#include "prompts/job_save.h"
#include "prompts/review.h"
#include "prompts/start_up.h"

namespace prompts {

std::string AskFileName(PromptsState& st, int n) {
  // An empty name names no file: ask until there is one.
  while (true) {
    std::string name = console::LineEdit(st.host.console, st.editor, Msg(st, n), "",
                                         console::LineChars127(), kFileNameMax);
    if (!name.empty()) return name;
    st.host.console.WriteLine();
  }
}

int RunDesigner(PromptsState& st) {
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

int RunPrompts(host::Host& h) {
  PromptsState st(h);
  console::LoadMessages(h, st.messages, console::kPromptsCatalogue);
  return RunDesigner(st);
}

}  // namespace prompts
