/*
 * Takes label field values from the operator one field at a time, then lets them be revised page
 * by page. EnterField looks at the field's text in BaseLabel: one with a serial goes through a
 * yes/no question, any other through an entry loop that ends when ValidateField accepts. Results
 * go to WorkLabel; a new serial start also replaces the BaseLabel text. LoadLabel has to run
 * first, since it fills BaseLabel and FieldSizes.
 */
#include "runqx/field_entry.h"

#include <cstdio>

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

std::string PromptOf(const RunqxState& st, int i) { return st.PromptTable[i] + " "; }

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
  // WorkLabel holds the previous batch's value. It is empty before the first batch or after an
  // emptied entry, and then the designed text is offered.
  std::string value = formats::DataText(st.WorkLabel, i);
  if (value.empty()) value = base;
  std::string code = formats::ObjectCode(st.WorkLabel, i);
  std::string options = formats::Options(st.WorkLabel, i);
  do {
    value = Cut(console::LineEdit(con, st.editor, PromptOf(st, i), value, console::LineChars255(),
                                  st.FieldSizes[i]));
    LineEnd(st);
  } while (!ValidateField(st, code, options, value));
  formats::SetDataText(st.WorkLabel, i, value);
}

}  // namespace

bool CarriesSerial(RunqxState& st, std::string_view text) {
  bool serial = !formats::SerialOf(text).empty();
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
  do {
    con.ClearScreen();
    int start = first;
    int shown = 0;
    int j = first;
    do {
      if (IsPrompted(st, j)) {
        char number[8];
        std::snprintf(number, sizeof number, "%2d", j);
        con.Write(Msg(st, kMsgReviewBefore) + number + Msg(st, kMsgReviewMiddle) +
                  formats::DataText(st.WorkLabel, j) + Msg(st, kMsgReviewAfter));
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
      // Back to the page's first field, so the same page is shown again with the new value. With
      // 0, j already stands where the next page starts, 21 after fields 1 to 20.
      j = start;
    }
    first = j;
  } while (first <= FieldCount(st));
}

}  // namespace runqx
