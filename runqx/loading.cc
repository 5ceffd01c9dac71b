#include "runqx/loading.h"

#include <algorithm>

#include "console/suite_files.h"

namespace runqx {
namespace {

constexpr int kMsgJobPrompt = 3;
constexpr int kMsgJobOpen = 4;
constexpr int kMsgJobRead = 6;
constexpr int kMsgLabelOpen = 7;
constexpr int kMsgLabelRead = 8;
constexpr int kMsgNoDataFile = 9;
constexpr int kMsgDataFilePrompt = 10;
constexpr int kMsgLabelWrite = 11;
constexpr int kMsgNameRefused = 12;
constexpr int kMsgDataCreate = 13;
constexpr size_t kTypedLineMax = 127;

bool IsYes(char letter) { return letter == 'Y' || letter == 'y'; }

// Whether the typed name is free: no file of that name can be read, and one can be created
// (and is removed again at once, so that nothing is left if the run stops here).
bool NameIsFree(Runqx& rq, const std::string& name) {
  host::Dos& dos = rq.host.dos;
  host::File probe;
  if (dos.OpenText(probe, name)) {
    dos.Close(probe);
    host::CheckFatal(rq.host.console, dos, "LoadLabel");
    return false;
  }
  dos.IoResult();
  host::File created;
  if (!dos.CreateText(created, name)) {
    dos.IoResult();
    return false;
  }
  dos.Close(created);
  host::CheckFatal(rq.host.console, dos, "LoadLabel");
  dos.Erase(name);
  host::CheckFatal(rq.host.console, dos, "LoadLabel");
  return true;
}

void AskDataFileName(Runqx& rq) {
  host::Console& con = rq.host.console;
  Say(rq, kMsgNoDataFile);
  LineEnd(rq);
  while (true) {
    Say(rq, kMsgDataFilePrompt);
    // Echoed line input takes printable characters only: no line end or Ctrl-Z gets in.
    std::string name = con.ReadLine(kTypedLineMax).substr(0, kNameMax);
    formats::SetDataFileName(rq.WorkLabel, name);
    if (!name.empty() && NameIsFree(rq, name)) {
      if (!formats::WriteLabelFile(rq.host.dos, rq.LabelFileName, rq.WorkLabel, rq.bytes_read)) {
        StopOnFileError(rq, kMsgLabelWrite, rq.LabelFileName);
      }
      return;
    }
    Say(rq, kMsgNameRefused);
    LineEnd(rq);
    formats::SetDataFileName(rq.WorkLabel, "");
  }
}

}  // namespace

void StopOnFileError(Runqx& rq, int opener, std::string_view name) {
  std::string line = Msg(rq, opener) + std::string(name) + Msg(rq, 5);
  if (console::FileCheck(rq.host, rq.messages, line)) host::EndProgram(0);
}

void LoadJob(Runqx& rq) {
  host::Console& con = rq.host.console;
  host::Dos& dos = rq.host.dos;
  con.ClearScreen();
  if (!rq.host.args.empty()) {
    rq.JobName = rq.host.args[0].substr(0, kNameMax);
  } else {
    rq.JobName = console::LineEdit(con, rq.editor, Msg(rq, kMsgJobPrompt), "",
                                   console::LineChars127(), kNameMax);
  }
  LineEnd(rq);
  host::File f;
  if (!dos.OpenText(f, rq.JobName)) StopOnFileError(rq, kMsgJobOpen, rq.JobName);
  formats::JobFile job;
  if (!formats::ReadJobFile(dos, f, job)) StopOnFileError(rq, kMsgJobRead, rq.JobName);
  rq.LabelFileName = job.LabelFileName;
  rq.PromptTable = job.PromptTable;
  rq.AskDoubleBar = IsYes(job.AskDoubleBar);
  rq.AskIncrements = IsYes(job.AskIncrements);
  dos.Close(f);
  host::CheckFatal(con, dos, "LoadJob");
}

void LoadLabel(Runqx& rq) {
  rq.host.console.ClearScreen();
  switch (formats::ReadLabelFile(rq.host.dos, rq.LabelFileName, rq.WorkLabel, rq.bytes_read)) {
    case formats::LabelReadResult::kOpenFailed:
      StopOnFileError(rq, kMsgLabelOpen, rq.LabelFileName);
      break;
    case formats::LabelReadResult::kReadFailed:
      StopOnFileError(rq, kMsgLabelRead, rq.LabelFileName);
      break;
    case formats::LabelReadResult::kOk:
      break;
  }
  if (formats::DataFileName(rq.WorkLabel).empty()) AskDataFileName(rq);
  rq.BaseLabel = rq.WorkLabel;
  for (int i = 1; i <= FieldCount(rq); ++i) {
    // A length byte beyond the text's capacity cannot come from the label program; the
    // capacity is the most a field can hold.
    rq.FieldSizes[i] = std::min<int>(formats::DataTextLength(rq.WorkLabel, i), kValueMax);
    formats::SetDataText(rq.WorkLabel, i, "");
  }
  rq.first_batch = true;
}

void OpenDataFile(Runqx& rq) {
  host::Dos& dos = rq.host.dos;
  rq.data_file_name = formats::DataFileName(rq.WorkLabel);
  // Emptying the label, the job or a file of the suite would destroy it: such a name is a data
  // file that cannot be created, and nothing is touched.
  if (console::IsSuiteFile(dos, rq.data_file_name, rq.LabelFileName, rq.JobName)) {
    dos.SetIoResult(host::kErrAccessDenied);
  } else {
    // Another station's run on the same data file (error 32) leaves it untouched.
    dos.CreateTextLocked(rq.DataFile, rq.data_file_name, rq.data_file_lock);
  }
  StopOnFileError(rq, kMsgDataCreate, rq.data_file_name);
}

}  // namespace runqx
