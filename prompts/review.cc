#include "prompts/review.h"

#include <cstdio>
#include <string>

#include "host/terminal/keys.h"
#include "prompts/field_walk.h"
#include "prompts/messages.h"

namespace prompts {
namespace {

constexpr int kLinesPerPage = 20;
constexpr int kNumberWidth = 2;

std::string ReviewLine(const PromptsState& st, int c) {
  std::string label;
  if (c == 0) {
    label = Msg(st, kMsgLaunchOptionsLabel);
  } else {
    char number[16];
    std::snprintf(number, sizeof number, "%*d", kNumberWidth, c);
    label = Msg(st, kMsgFieldLabelStart) + number + Msg(st, kMsgFieldLabelEnd);
  }
  return label + Msg(st, kMsgLabelTextSeparator) + st.job.PromptTable[c] + Msg(st, kMsgTextEnd);
}

// The two job options are answered with the fixed letters, not the catalogue's.
char AskOption(host::Console& con) { return console::AskYesNo(con, 'Y', 'N'); }

void ShowPages(PromptsState& st) {
  host::Console& con = st.host.console;
  int last = FieldsToWalk(st);
  int c = 0;
  do {
    con.ClearScreen();
    int page_start = c;
    int shown = 0;
    do {
      if (c == 0 || !st.job.PromptTable[c].empty()) {
        con.WriteLine(ReviewLine(st, c));
        ++shown;
      }
      ++c;
    } while (shown < kLinesPerPage && c <= last);
    con.WriteLine();
    st.editor.ShowDefaultFirst = false;
    int n = console::NumberEntry(con, st.editor, Msg(st, kMsgFieldNumber), 0, kNumberWidth);
    con.WriteLine();
    if (st.editor.LastKey != host::kKeyEsc && n > 0) {
      EditFieldPrompt(st, n);
      c = page_start;
    }
  } while (c <= last);
}

}  // namespace

void ReviewPrompts(PromptsState& st) {
  host::Console& con = st.host.console;
  con.WriteLine();
  ShowPages(st);
  if (st.SerialSeen) {
    con.WriteLine();
    con.WriteLine(Msg(st, kMsgIncrementsNotice));
    con.Write(Msg(st, kMsgIncrementsQuestion) + " ");
    st.job.AskIncrements = AskOption(con);
  } else if (st.EditMode) {
    // An edited job shows no serial field (its label is never read), so the job's own answer
    // stands: an edit must not switch the operator's step and duplicate questions off.
    st.job.AskIncrements = formats::JobOptionOn(st.job.AskIncrements) ? 'Y' : 'N';
  } else {
    st.job.AskIncrements = 'N';
  }
  con.WriteLine();
  con.WriteLine();
  con.WriteLine(Msg(st, kMsgDoubleBarNotice));
  con.Write(Msg(st, kMsgDoubleBarQuestion) + " ");
  st.job.AskDoubleBar = AskOption(con);
  con.WriteLine();
  con.WriteLine();
}

}  // namespace prompts
