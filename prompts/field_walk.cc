/*
 * Takes the operator through a label's fields and gathers a prompt for each into the job's
 * PromptTable, where entry i belongs to field i and entry 0 holds the launch options. WalkFields
 * passes over the fields that SkippedField rules out and hands the others to EditFieldPrompt,
 * which treats serial fields differently from plain ones. All of them share one PromptsState,
 * which carries the label, the job, the editor's state and the messages.
 */
#include "prompts/field_walk.h"

#include <string>

#include "formats/real48.h"
#include "host/terminal/keys.h"
#include "prompts/messages.h"

namespace prompts {
namespace {

// A measure in fixed notation with two decimals, halves rounded away from zero.
std::string TwoDecimals(const formats::Real48& r) { return formats::Real48Fixed(r, 2); }

// Both measures are shown with two decimals, between message texts that supply the wording.
std::string FieldLine(const PromptsState& st, int i) {
  return Msg(st, kMsgFieldLineStart) + std::to_string(i) + Msg(st, kMsgFieldLineCode) +
         formats::ObjectCode(st.Label, i) + Msg(st, kMsgFieldLineMeasure1) +
         TwoDecimals(formats::Measure1(st.Label, i)) + Msg(st, kMsgFieldLineMeasure2) +
         TwoDecimals(formats::Measure2(st.Label, i)) + Msg(st, kMsgFieldLineEnd);
}

}  // namespace

// One match is enough: option D or F, a data text that is a reference, or one of the four object
// codes.
bool SkippedField(const formats::LabelRecord& label, int i) {
  const std::string options = formats::Options(label, i);
  if (formats::HasOption(options, 'D') || formats::HasOption(options, 'F')) return true;
  if (formats::IsReference(formats::DataText(label, i))) return true;
  std::string code = formats::ObjectCode(label, i);
  return code == "HED" || code == "NOT" || code == "HZL" || code == "VTL";
}

bool IsSerialField(const formats::LabelRecord& label, int i) {
  return formats::HasTwoSerialMarks(formats::DataText(label, i));
}

void EnterLaunchOptions(PromptsState& st) {
  host::Console& con = st.host.console;
  con.WriteLine();
  // Set anew before every LineEdit call in this file, so the text already stored is offered as the
  // default.
  st.editor.ShowDefaultFirst = true;
  st.job.PromptTable[0] =
      console::LineEdit(con, st.editor, Msg(st, kMsgLaunchOptions), st.job.PromptTable[0],
                        console::LineChars127(), formats::kPromptMax);
  con.WriteLine();
}

void WalkFields(PromptsState& st) {
  host::Console& con = st.host.console;
  con.WriteLine();
  con.WriteLine(Msg(st, kMsgWidthStart) + std::to_string(formats::kPromptMax) +
                Msg(st, kMsgWidthEnd));
  con.WriteLine();
  int count = formats::FieldCount(st.Label);
  con.WriteLine(Msg(st, kMsgCountStart) + std::to_string(count) +
                Msg(st, count == 1 ? kMsgCountOne : kMsgCountMany));
  // The bound comes from FieldsToWalk, not from the count announced above, which is the label's
  // own figure.
  for (int i = 1; i <= FieldsToWalk(st); ++i) {
    con.WriteLine();
    if (SkippedField(st.Label, i)) {
      con.WriteLine(Msg(st, kMsgFieldLineStart) + std::to_string(i) + Msg(st, kMsgSkipped));
    } else {
      EditFieldPrompt(st, i);
    }
  }
}

void EditFieldPrompt(PromptsState& st, int i) {
  host::Console& con = st.host.console;
  bool serial = IsSerialField(st.Label, i);
  // Recorded before the question is asked, so it holds even when the operator declines a prompt.
  if (serial) st.SerialSeen = true;
  con.WriteLine(FieldLine(st, i));
  if (serial) {
    con.WriteLine(Msg(st, kMsgSerialTextStart) + formats::DataText(st.Label, i) +
                  Msg(st, kMsgTextEnd));
    con.Write(Msg(st, kMsgSerialQuestion));
    // Answering no leaves the stored prompt as it was.
    if (console::AskYesNoEchoed(st.host.console, st.messages) == st.messages.NoLetter) return;
    con.WriteLine(Msg(st, kMsgSerialPromptFollows));
  } else {
    con.WriteLine(Msg(st, kMsgPromptFollows));
  }
  // A reference, so each pass of the loop writes straight into the job and the next pass starts
  // from that text.
  std::string& prompt = st.job.PromptTable[i];
  do {
    st.editor.ShowDefaultFirst = true;
    prompt = console::LineEdit(con, st.editor, ">", prompt, console::LineChars127(),
                               formats::kPromptMax);
    con.WriteLine();
    // Tested before the empty check, so Esc gets out of a serial field even with an empty prompt.
    // In a plain field Esc has no such effect: the loop asks again until the prompt holds text.
    if (serial && st.editor.LastKey == host::kKeyEsc) return;
    if (prompt.empty()) {
      con.Write(Msg(st, kMsgEmptyPrompt));
      // A serial field gets both messages, the second in addition to the general one.
      if (serial) con.Write(Msg(st, kMsgEmptySerialPrompt));
      con.WriteLine();
    }
  } while (prompt.empty());
}

}  // namespace prompts
