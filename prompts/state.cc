#include "prompts/state.h"

namespace prompts {

bool IsEditSwitch(std::string_view arg) { return arg == "/e" || arg == "/E"; }

std::string AskFileName(PromptsState& st, int n) {
  // An empty name names no file: ask until there is one.
  while (true) {
    std::string name = console::LineEdit(st.host.console, st.editor, Msg(st, n), "",
                                         console::LineChars127(), kFileNameMax);
    if (!name.empty()) return name;
    st.host.console.WriteLine();
  }
}

}  // namespace prompts
