#include "runqx/field_entry.h"

#include "host/terminal/keys.h"
#include "runqx/messages.h"
#include "runqx/validation.h"

namespace runqx {
namespace {

constexpr int kReviewPage = 20;
using formats::kSerialMark;

std::string Cut(std::string text) {
  if (text.size() > kValueMax) text.resize(kValueMax);
  return text;
}

std::string PromptOf(const RunqxState& st, int i) { return st.job.PromptTable[i] + " "; }

void EnterSerialField(RunqxState& st, int i, const std::string& base) {
  host::Console& con = st.host.console;
  con.Write(base);
  LineEnd(st);
  Say(st, kMsgChangeSerial);
  if (console::AskYesNo(con, st.messages) == st.messages.NoLetter) {
    formats::SetDataText(st.WorkLabel, i, base);
    LineEnd(st);
    return;
  }
  st.FieldChanged[i] = true;
  LineEnd(st);
  std::string v = console::LineEdit(con, st.editor, PromptOf(st, i), base, console::LineChars255(),
                                    st.FieldSizes[i]);
  // The added marks can take the entry past the field size: 123456 in a field of 6 becomes
  // !123456!, so the bound here is kValueMax.
  v = Cut(MarkSerialEntry(v, st.FieldSizes[i]));
  LineEnd(st);
  formats::SetDataText(st.WorkLabel, i, v);
  formats::SetDataText(st.BaseLabel, i, v);
}

void EnterOrdinaryField(RunqxState& st, int i, const std::string& base) {
  host::Console& con = st.host.console;
  // The value this field was given in the batch before (none in the first): it passed the
  // checks then, and they depend on nothing else, so kept as it is it passes them again.
  const std::string accepted = formats::DataText(st.WorkLabel, i);
  const std::string code = formats::ObjectCode(st.WorkLabel, i);
  const std::string options = formats::Options(st.WorkLabel, i);
  std::string value;
  std::string_view shown = accepted.empty() ? std::string_view(base) : std::string_view(accepted);
  for (;;) {
    value = Cut(console::LineEdit(con, st.editor, PromptOf(st, i), shown, console::LineChars255(),
                                  st.FieldSizes[i]));
    LineEnd(st);
    if ((!accepted.empty() && value == accepted) || ValidateField(st, code, options, value)) break;
    shown = value;
  }
  formats::SetDataText(st.WorkLabel, i, value);
}

}  // namespace

bool CarriesSerial(RunqxState& st, std::string_view text) {
  bool serial = !formats::SerialView(text).empty();
  if (serial) st.SerialPresent = true;
  return serial;
}

std::string MarkSerialEntry(std::string v, int size) {
  if (!formats::HasTwoSerialMarks(v)) {
    if (v.empty() || v.front() != kSerialMark) v.insert(v.begin(), kSerialMark);
    if (v.back() != kSerialMark) v.push_back(kSerialMark);  // an empty entry stays the single mark
  }
  // A mark exists by now, so find succeeds. With size 6, !42! gets two zeros after its first mark:
  // !0042!.
  size_t mark = v.find(kSerialMark);
  while (static_cast<int>(v.size()) < size) v.insert(mark + 1, 1, '0');
  return v;
}

void EnterField(RunqxState& st, int i) {
  st.editor.ShowDefaultFirst = true;
  std::string base = formats::DataText(st.BaseLabel, i);
  if (CarriesSerial(st, base)) {
    EnterSerialField(st, i, base);
  } else {
    EnterOrdinaryField(st, i, base);
  }
}

void ReviewFields(RunqxState& st) {
  host::Console& con = st.host.console;
  LineEnd(st);
  int first = 1;
  std::string line;  // one line of the list
  do {
    con.ClearScreen();
    int start = first;
    int shown = 0;
    int j = first;
    do {
      if (IsPrompted(st, j)) {
        line.assign(Msg(st, kMsgReviewBefore));
        if (j < 10) line += ' ';  // the number right-aligned in two places, as "%2d" puts it
        line.append(std::to_string(j)).append(Msg(st, kMsgReviewMiddle));
        line.append(formats::DataTextView(st.WorkLabel, j)).append(Msg(st, kMsgReviewAfter));
        con.Write(line);
        LineEnd(st);
        ++shown;
      }
      ++j;
    } while (shown < kReviewPage && j <= FieldCount(st));
    LineEnd(st);
    int n = console::NumberEntry(con, st.editor, Msg(st, kMsgReviewPrompt), 0, 2);
    LineEnd(st);
    if (st.editor.LastKey == host::kKeyEsc) n = 0;
    if (n != 0) {
      if (IsPrompted(st, n)) EnterField(st, n);
      j = start;
    }
    first = j;
  } while (first <= FieldCount(st));
}

}  // namespace runqx
