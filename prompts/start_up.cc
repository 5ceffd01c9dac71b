/*
 * Settles the mode of the run and, outside edit mode, gets the label into the state. The label's
 * name is fixed first, then the label is read, then its data file name is filled in if empty. A
 * label failure on the way prints a line and ends the program, so the caller has no error to
 * check.
 */
#include "prompts/start_up.h"

#include <string>
#include <vector>

#include "console/suite_files.h"
#include "formats/label_file.h"
#include "prompts/job_save.h"
#include "prompts/messages.h"

namespace prompts {
namespace {

// Ends the program with status 0 although it reports an error. As it never returns, the cases that
// call it need no break.
[[noreturn]] void LabelFailure(PromptsState& st, int message) {
  console::FileCheck(st.host, st.messages,
                     Msg(st, message) + st.job.LabelFileName + Msg(st, kMsgFileLineEnd));
  host::EndProgram(0);
}

void OpenLabel(PromptsState& st) {
  switch (formats::ReadLabelFile(st.host.dos, st.job.LabelFileName, st.Label, st.BytesRead)) {
    case formats::LabelReadResult::kOk:
      return;
    case formats::LabelReadResult::kOpenFailed:
      LabelFailure(st, kMsgCannotOpenLabel);
    case formats::LabelReadResult::kReadFailed:
      LabelFailure(st, kMsgCannotReadLabel);
  }
}

// runqx empties its data file at every run: the label, the job or a file of the suite named
// as the data file would be destroyed.
bool DataFileNameRefused(PromptsState& st, const std::string& name) {
  return console::IsSuiteFile(st.host.dos, name, st.job.LabelFileName, JobNameToSave(st));
}

void FillInDataFileName(PromptsState& st) {
  host::Console& con = st.host.console;
  if (!formats::DataFileName(st.Label).empty()) return;
  con.WriteLine(Msg(st, kMsgNoDataFile));
  std::string name;
  do {
    name = console::LineEdit(con, st.editor, Msg(st, kMsgDataFileName), "", console::LineChars127(),
                             kFileNameMax);
    con.WriteLine();
    if (DataFileNameRefused(st, name)) {
      con.WriteLine(Msg(st, kMsgDataFileRefused));
      // In a do-while, continue jumps to the condition, so only an emptied name brings the
      // question back.
      name.clear();
      continue;
    }
    // A name another station stored meanwhile wins, and is not asked for again.
    switch (formats::StoreDataFileName(st.host.dos, st.job.LabelFileName, name, st.Label,
                                       st.BytesRead)) {
      case formats::DataFileNameStore::kFailed:
        LabelFailure(st, kMsgCannotWriteLabel);
      case formats::DataFileNameStore::kNamedMeanwhile:
        return;
      case formats::DataFileNameStore::kStored:
        // Leaves only the switch: an empty answer gets this far too, and the loop condition then
        // asks again.
        break;
    }
  } while (name.empty());
}

}  // namespace

void StartUp(PromptsState& st) {
  host::Console& con = st.host.console;
  const std::vector<std::string>& args = st.host.args;
  con.ClearScreen();
  st.EditMode = false;
  for (const std::string& arg : args) {
    // All arguments are searched before the first is taken as the label name, so "T:L.LBL /e"
    // still means edit mode.
    if (IsEditSwitch(arg)) {
      st.EditMode = true;
      return;
    }
  }
  if (!args.empty()) {
    st.job.LabelFileName = args[0].substr(0, kFileNameMax);
  } else {
    st.job.LabelFileName = AskFileName(st, kMsgLabelName);
  }
  con.WriteLine();
  OpenLabel(st);
  FillInDataFileName(st);
  for (std::string& prompt : st.job.PromptTable) prompt.clear();
}

}  // namespace prompts
