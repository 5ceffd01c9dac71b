#include "runqx/field_entry.h"

#include <cstdio>

#include "host/keys.h"
#include "runqx/validation.h"

namespace runqx {
namespace {

constexpr int kMsgReviewBefore = 22;
constexpr int kMsgReviewMiddle = 23;
constexpr int kMsgReviewAfter = 24;
constexpr int kMsgReviewPrompt = 25;
constexpr int kMsgChangeSerial = 34;
constexpr int kReviewPage = 20;
using formats::kSerialMark;

std::string Cut(std::string text) {
  if (text.size() > kValueMax) text.resize(kValueMax);
  return text;
}

std::string PromptOf(const Runqx& rq, int i) { return rq.PromptTable[i] + " "; }

void EnterSerialField(Runqx& rq, int i, const std::string& base) {
  host::Console& con = rq.host.console;
  con.Write(base);
  LineEnd(rq);
  Say(rq, kMsgChangeSerial);
  if (console::AskYesNo(con, rq.messages) == rq.messages.NoLetter) {
    formats::SetDataText(rq.WorkLabel, i, base);
    LineEnd(rq);
    return;
  }
  rq.FieldChanged[i] = true;
  LineEnd(rq);
  std::string v = console::LineEdit(con, rq.editor, PromptOf(rq, i), base, console::LineChars255(),
                                    rq.FieldSizes[i]);
  v = Cut(MarkSerialEntry(v, rq.FieldSizes[i]));
  LineEnd(rq);
  formats::SetDataText(rq.WorkLabel, i, v);
  formats::SetDataText(rq.BaseLabel, i, v);
}

void EnterOrdinaryField(Runqx& rq, int i, const std::string& base) {
  host::Console& con = rq.host.console;
  std::string value = formats::DataText(rq.WorkLabel, i);
  if (value.empty()) value = base;
  std::string code = formats::ObjectCode(rq.WorkLabel, i);
  std::string options = formats::Options(rq.WorkLabel, i);
  do {
    value = Cut(console::LineEdit(con, rq.editor, PromptOf(rq, i), value, console::LineChars255(),
                                  rq.FieldSizes[i]));
    LineEnd(rq);
  } while (!ValidateField(rq, code, options, value));
  formats::SetDataText(rq.WorkLabel, i, value);
}

}  // namespace

bool CarriesSerial(Runqx& rq, std::string_view text) {
  bool serial = !formats::SerialOf(text).empty();
  if (serial) rq.SerialPresent = true;
  return serial;
}

std::string MarkSerialEntry(std::string v, int size) {
  if (!formats::HasTwoSerialMarks(v)) {
    if (v.empty() || v.front() != kSerialMark) v.insert(v.begin(), kSerialMark);
    if (v.back() != kSerialMark) v.push_back(kSerialMark);  // an empty entry stays the single mark
  }
  size_t mark = v.find(kSerialMark);
  while (static_cast<int>(v.size()) < size) v.insert(mark + 1, 1, '0');
  return v;
}

void EnterField(Runqx& rq, int i) {
  rq.editor.ShowDefaultFirst = true;
  std::string base = formats::DataText(rq.BaseLabel, i);
  if (CarriesSerial(rq, base)) {
    EnterSerialField(rq, i, base);
  } else {
    EnterOrdinaryField(rq, i, base);
  }
}

void ReviewFields(Runqx& rq) {
  host::Console& con = rq.host.console;
  LineEnd(rq);
  int first = 1;
  do {
    con.ClearScreen();
    int start = first;
    int shown = 0;
    int j = first;
    do {
      if (IsPrompted(rq, j)) {
        char number[8];
        std::snprintf(number, sizeof number, "%2d", j);
        con.Write(Msg(rq, kMsgReviewBefore) + number + Msg(rq, kMsgReviewMiddle) +
                  formats::DataText(rq.WorkLabel, j) + Msg(rq, kMsgReviewAfter));
        LineEnd(rq);
        ++shown;
      }
      ++j;
    } while (shown < kReviewPage && j <= FieldCount(rq));
    LineEnd(rq);
    int n = console::NumberEntry(con, rq.editor, Msg(rq, kMsgReviewPrompt), 0, 2);
    LineEnd(rq);
    if (rq.editor.LastKey == host::kKeyEsc) n = 0;
    if (n != 0) {
      if (IsPrompted(rq, n)) EnterField(rq, n);
      j = start;
    }
    first = j;
  } while (first <= FieldCount(rq));
}

}  // namespace runqx
