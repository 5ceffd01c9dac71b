// The review: the prompts listed page by page, any field's prompt changed by its number, then
// the two job options.
#include <cstdio>
#include <string>

#include "host/keys.h"
#include "prompts/designer.h"

namespace prompts {
namespace {

constexpr int kMsgTextEnd = 17;
constexpr int kMsgLaunchOptionsLabel = 29;
constexpr int kMsgFieldLabelStart = 30;
constexpr int kMsgFieldLabelEnd = 31;
constexpr int kMsgLabelTextSeparator = 32;
constexpr int kMsgFieldNumber = 33;
constexpr int kMsgIncrementsNotice = 42;
constexpr int kMsgIncrementsQuestion = 43;
constexpr int kMsgDoubleBarNotice = 44;
constexpr int kMsgDoubleBarQuestion = 45;
constexpr int kLinesPerPage = 20;
constexpr int kNumberWidth = 2;

std::string ReviewLine(const Designer& d, int c) {
  std::string label;
  if (c == 0) {
    label = Msg(d, kMsgLaunchOptionsLabel);
  } else {
    char number[16];
    std::snprintf(number, sizeof number, "%*d", kNumberWidth, c);
    label = Msg(d, kMsgFieldLabelStart) + number + Msg(d, kMsgFieldLabelEnd);
  }
  return label + Msg(d, kMsgLabelTextSeparator) + d.PromptTable[c] + Msg(d, kMsgTextEnd);
}

// The two job options are answered with the fixed letters, not the catalogue's.
char AskOption(host::Console& con) { return console::AskYesNo(con, 'Y', 'N'); }

void ShowPages(Designer& d) {
  host::Console& con = d.h.console;
  int last = FieldsToWalk(d);
  int c = 0;
  do {
    con.ClearScreen();
    int page_start = c;
    int shown = 0;
    do {
      if (c == 0 || !d.PromptTable[c].empty()) {
        con.WriteLine(ReviewLine(d, c));
        ++shown;
      }
      ++c;
    } while (shown < kLinesPerPage && c <= last);
    con.WriteLine();
    d.ed.ShowDefaultFirst = false;
    int n = console::NumberEntry(con, d.ed, Msg(d, kMsgFieldNumber), 0, kNumberWidth);
    con.WriteLine();
    if (d.ed.LastKey != host::kKeyEsc && n > 0) {
      EditFieldPrompt(d, n);
      c = page_start;
    }
  } while (c <= last);
}

}  // namespace

void ReviewPrompts(Designer& d) {
  host::Console& con = d.h.console;
  con.WriteLine();
  ShowPages(d);
  if (d.SerialSeen) {
    con.WriteLine();
    con.WriteLine(Msg(d, kMsgIncrementsNotice));
    con.Write(Msg(d, kMsgIncrementsQuestion) + " ");
    d.AskIncrements = AskOption(con);
  } else if (d.EditMode) {
    // An edited job shows no serial field (its label is never read), so the job's own answer
    // stands: an edit must not switch the operator's step and duplicate questions off.
    d.AskIncrements = formats::JobOptionOn(d.AskIncrements) ? 'Y' : 'N';
  } else {
    d.AskIncrements = 'N';
  }
  con.WriteLine();
  con.WriteLine();
  con.WriteLine(Msg(d, kMsgDoubleBarNotice));
  con.Write(Msg(d, kMsgDoubleBarQuestion) + " ");
  d.AskDoubleBar = AskOption(con);
  con.WriteLine();
  con.WriteLine();
}

}  // namespace prompts
