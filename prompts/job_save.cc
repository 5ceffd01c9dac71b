// Saving the job. The new file is written beside the old one and renamed over it only when it
// is complete, so a failed save never costs the supervisor the job they had.
#include <string>

#include "prompts/designer.h"

namespace prompts {
namespace {

constexpr int kMsgFileLineEnd = 4;
constexpr int kMsgSaveAs = 34;
constexpr int kMsgReplaceStart = 35;
constexpr int kMsgReplaceEnd = 36;
constexpr int kMsgCannotCreateJob = 37;
constexpr int kMsgJobLineError = 38;
constexpr int kMsgSavedStart = 39;
constexpr int kMsgSavedEnd = 40;
constexpr int kMsgTryAgain = 41;
constexpr char kPlace[] = "SaveJob";

// The name from the command line, or "" when it holds none.
std::string JobNameFromCommandLine(const Designer& d) {
  const std::vector<std::string>& args = d.h.args;
  if (args.size() < 2) return {};
  std::string name;
  if (!d.EditMode || !IsEditSwitch(args[1])) {
    name = args[1];
  } else if (!IsEditSwitch(args[0])) {
    name = args[0];
  }
  return name.substr(0, kFileNameMax);
}

bool JobFileExists(Designer& d, const std::string& name) {
  host::Dos& dos = d.h.dos;
  host::File f;
  if (!dos.OpenText(f, name)) {
    dos.IoResult();
    return false;
  }
  dos.Close(f);
  host::CheckFatal(d.h.console, dos, kPlace);
  return true;
}

formats::JobFile JobToWrite(const Designer& d) {
  formats::JobFile job;
  job.LabelFileName = d.LabelFileName;
  job.FieldCount = formats::FieldCount(d.Label);
  job.AskDoubleBar = d.AskDoubleBar;
  job.AskIncrements = d.AskIncrements;
  job.PromptTable = d.PromptTable;
  return job;
}

}  // namespace

void SaveJob(Designer& d) {
  host::Console& con = d.h.console;
  con.WriteLine();
  std::string name = JobNameFromCommandLine(d);
  if (name.empty()) name = AskFileName(d, kMsgSaveAs);
  while (true) {
    con.WriteLine();
    if (JobFileExists(d, name)) {
      con.Write(Msg(d, kMsgReplaceStart) + name + Msg(d, kMsgReplaceEnd));
      if (AskYesNoEchoed(d) == d.cat.NoLetter) {
        name = AskFileName(d, kMsgSaveAs);
        continue;
      }
    }
    int message = 0;
    switch (formats::WriteJobFile(d.h.dos, name, JobToWrite(d))) {
      case formats::JobWriteResult::kOk:
        con.WriteLine(Msg(d, kMsgSavedStart) + name + Msg(d, kMsgSavedEnd));
        return;
      case formats::JobWriteResult::kCreateFailed:
        message = kMsgCannotCreateJob;
        break;
      case formats::JobWriteResult::kWriteFailed:
        message = kMsgJobLineError;
        break;
    }
    console::FileCheck(d.h, d.cat, Msg(d, message) + name + Msg(d, kMsgFileLineEnd));
    con.Write(Msg(d, kMsgTryAgain));
    if (AskYesNoEchoed(d) == d.cat.NoLetter) return;
    name = AskFileName(d, kMsgSaveAs);
  }
}

}  // namespace prompts
