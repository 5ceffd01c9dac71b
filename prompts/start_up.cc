// Start-up: the command line and the label file, with the one write to a label file that the
// designer ever makes, filling in an empty data file name.
#include <string>

#include "console/suite_files.h"
#include "prompts/designer.h"

namespace prompts {
namespace {

constexpr int kMsgLabelName = 2;
constexpr int kMsgCannotOpenLabel = 3;
constexpr int kMsgFileLineEnd = 4;
constexpr int kMsgCannotReadLabel = 5;
constexpr int kMsgNoDataFile = 6;
constexpr int kMsgDataFileName = 7;
constexpr int kMsgCannotWriteLabel = 9;
constexpr int kMsgDataFileRefused = 47;

[[noreturn]] void LabelFailure(Designer& d, int message) {
  console::FileCheck(d.h, d.cat, Msg(d, message) + d.LabelFileName + Msg(d, kMsgFileLineEnd));
  host::EndProgram(0);
}

void OpenLabel(Designer& d) {
  switch (formats::ReadLabelFile(d.h.dos, d.LabelFileName, d.Label, d.BytesRead)) {
    case formats::LabelReadResult::kOk:
      return;
    case formats::LabelReadResult::kOpenFailed:
      LabelFailure(d, kMsgCannotOpenLabel);
    case formats::LabelReadResult::kReadFailed:
      LabelFailure(d, kMsgCannotReadLabel);
  }
}

// runqx empties its data file at every run: the label, the job or a file of the suite named
// as the data file would be destroyed.
bool DataFileNameRefused(Designer& d, const std::string& name) {
  const std::vector<std::string>& args = d.h.args;
  const std::string job = args.size() >= 2 ? args[1].substr(0, kFileNameMax) : "";
  return console::IsSuiteFile(d.h.dos, name, d.LabelFileName, job);
}

void FillInDataFileName(Designer& d) {
  host::Console& con = d.h.console;
  if (!formats::DataFileName(d.Label).empty()) return;
  con.WriteLine(Msg(d, kMsgNoDataFile));
  std::string name;
  do {
    name = console::LineEdit(con, d.ed, Msg(d, kMsgDataFileName), "", console::LineChars127(),
                             kFileNameMax);
    con.WriteLine();
    if (DataFileNameRefused(d, name)) {
      con.WriteLine(Msg(d, kMsgDataFileRefused));
      name.clear();
      continue;
    }
    formats::SetDataFileName(d.Label, name);
    if (!formats::WriteLabelFile(d.h.dos, d.LabelFileName, d.Label, d.BytesRead)) {
      LabelFailure(d, kMsgCannotWriteLabel);
    }
  } while (name.empty());
}

}  // namespace

bool IsEditSwitch(std::string_view arg) { return arg == "/e" || arg == "/E"; }

void StartUp(Designer& d) {
  host::Console& con = d.h.console;
  const std::vector<std::string>& args = d.h.args;
  con.ClearScreen();
  d.EditMode = false;
  for (const std::string& arg : args) {
    if (IsEditSwitch(arg)) {
      d.EditMode = true;
      return;
    }
  }
  if (!args.empty()) {
    d.LabelFileName = args[0].substr(0, kFileNameMax);
  } else {
    d.LabelFileName = AskFileName(d, kMsgLabelName);
  }
  con.WriteLine();
  OpenLabel(d);
  FillInDataFileName(d);
  for (std::string& prompt : d.PromptTable) prompt.clear();
}

}  // namespace prompts
