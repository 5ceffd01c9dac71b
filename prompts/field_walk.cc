// Prompt entry for a new job: the launch options, then a prompt for every field that takes
// operator input; the per-field editor serves the review too.
#include <string>

#include "formats/real48.h"
#include "host/keys.h"
#include "prompts/designer.h"

namespace prompts {
namespace {

constexpr int kMsgLaunchOptions = 10;
constexpr int kMsgFieldLineStart = 11;
constexpr int kMsgFieldLineCode = 12;
constexpr int kMsgFieldLineMeasure1 = 13;
constexpr int kMsgFieldLineMeasure2 = 14;
constexpr int kMsgFieldLineEnd = 15;
constexpr int kMsgSerialTextStart = 16;
constexpr int kMsgTextEnd = 17;
constexpr int kMsgSerialQuestion = 18;
constexpr int kMsgSerialPromptFollows = 19;
constexpr int kMsgPromptFollows = 20;
constexpr int kMsgEmptyPrompt = 21;
constexpr int kMsgEmptySerialPrompt = 22;
constexpr int kMsgWidthStart = 23;
constexpr int kMsgWidthEnd = 24;
constexpr int kMsgCountStart = 25;
constexpr int kMsgCountOne = 26;
constexpr int kMsgCountMany = 27;
constexpr int kMsgSkipped = 28;

// A measure in fixed notation with two decimals, halves rounded away from zero.
std::string TwoDecimals(const formats::Real48& r) { return formats::Real48Fixed(r, 2); }

std::string FieldLine(const Designer& d, int i) {
  return Msg(d, kMsgFieldLineStart) + std::to_string(i) + Msg(d, kMsgFieldLineCode) +
         formats::ObjectCode(d.Label, i) + Msg(d, kMsgFieldLineMeasure1) +
         TwoDecimals(formats::Measure1(d.Label, i)) + Msg(d, kMsgFieldLineMeasure2) +
         TwoDecimals(formats::Measure2(d.Label, i)) + Msg(d, kMsgFieldLineEnd);
}

bool IsReference(std::string_view text) {
  return text.size() >= 2 && text.back() == '@' &&
         text.substr(0, text.size() - 1).find('@') != std::string_view::npos;
}

}  // namespace

bool SkippedField(const formats::LabelRecord& label, int i) {
  std::string options = formats::Options(label, i);
  if (options.find_first_of("DF") != std::string::npos) return true;
  if (IsReference(formats::DataText(label, i))) return true;
  std::string code = formats::ObjectCode(label, i);
  return code == "HED" || code == "NOT" || code == "HZL" || code == "VTL";
}

bool IsSerialField(const formats::LabelRecord& label, int i) {
  return formats::HasTwoSerialMarks(formats::DataText(label, i));
}

void EnterLaunchOptions(Designer& d) {
  host::Console& con = d.h.console;
  con.WriteLine();
  d.ed.ShowDefaultFirst = true;
  d.PromptTable[0] = console::LineEdit(con, d.ed, Msg(d, kMsgLaunchOptions), d.PromptTable[0],
                                       console::LineChars127(), formats::kPromptMax);
  con.WriteLine();
}

void WalkFields(Designer& d) {
  host::Console& con = d.h.console;
  con.WriteLine();
  con.WriteLine(Msg(d, kMsgWidthStart) + std::to_string(formats::kPromptMax) +
                Msg(d, kMsgWidthEnd));
  con.WriteLine();
  int count = formats::FieldCount(d.Label);
  con.WriteLine(Msg(d, kMsgCountStart) + std::to_string(count) +
                Msg(d, count == 1 ? kMsgCountOne : kMsgCountMany));
  for (int i = 1; i <= FieldsToWalk(d); ++i) {
    con.WriteLine();
    if (SkippedField(d.Label, i)) {
      con.WriteLine(Msg(d, kMsgFieldLineStart) + std::to_string(i) + Msg(d, kMsgSkipped));
    } else {
      EditFieldPrompt(d, i);
    }
  }
}

void EditFieldPrompt(Designer& d, int i) {
  host::Console& con = d.h.console;
  bool serial = IsSerialField(d.Label, i);
  if (serial) d.SerialSeen = true;
  con.WriteLine(FieldLine(d, i));
  if (serial) {
    con.WriteLine(Msg(d, kMsgSerialTextStart) + formats::DataText(d.Label, i) +
                  Msg(d, kMsgTextEnd));
    con.Write(Msg(d, kMsgSerialQuestion));
    if (AskYesNoEchoed(d) == d.cat.NoLetter) return;
    con.WriteLine(Msg(d, kMsgSerialPromptFollows));
  } else {
    con.WriteLine(Msg(d, kMsgPromptFollows));
  }
  std::string& prompt = d.PromptTable[i];
  do {
    d.ed.ShowDefaultFirst = true;
    prompt =
        console::LineEdit(con, d.ed, ">", prompt, console::LineChars127(), formats::kPromptMax);
    con.WriteLine();
    if (serial && d.ed.LastKey == host::kKeyEsc) return;
    if (prompt.empty()) {
      con.Write(Msg(d, kMsgEmptyPrompt));
      if (serial) con.Write(Msg(d, kMsgEmptySerialPrompt));
      con.WriteLine();
    }
  } while (prompt.empty());
}

}  // namespace prompts
