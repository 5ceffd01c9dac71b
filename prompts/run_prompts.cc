// The designer's run order, and the small helpers its operations share.
#include "prompts/designer.h"

namespace prompts {

int FieldsToWalk(const Designer& d) { return formats::FieldsInUse(d.Label); }

const std::string& Msg(const Designer& d, int n) { return console::Msg(d.cat, n); }

std::string AskFileName(Designer& d, int n) {
  // An empty name names no file: ask until there is one.
  while (true) {
    std::string name =
        console::LineEdit(d.h.console, d.ed, Msg(d, n), "", console::LineChars127(), kFileNameMax);
    if (!name.empty()) return name;
    d.h.console.WriteLine();
  }
}

char AskYesNoEchoed(Designer& d) {
  char answer = console::AskYesNo(d.h.console, d.cat);
  d.h.console.WriteLine(std::string(1, answer));
  return answer;
}

int RunDesigner(Designer& d) {
  StartUp(d);
  if (d.EditMode) {
    LoadJobForEdit(d);
  } else {
    EnterLaunchOptions(d);
    WalkFields(d);
  }
  ReviewPrompts(d);
  SaveJob(d);
  return 0;
}

int RunPrompts(host::Host& h) {
  Designer d{h};
  console::LoadMessages(h, d.cat, console::kPromptsCatalogue);
  return RunDesigner(d);
}

}  // namespace prompts
