// Loading the job to edit, with another name asked for after a failure.
#include <string>

#include "prompts/designer.h"

namespace prompts {
namespace {

constexpr int kMsgFileLineEnd = 4;
constexpr int kMsgCannotOpenJob = 8;
constexpr int kMsgJobLineError = 38;
constexpr int kMsgTryAgain = 41;
constexpr int kMsgJobToEdit = 46;
constexpr char kPlace[] = "LoadJobForEdit";

std::string JobNameFromCommandLine(const Designer& d) {
  const std::vector<std::string>& args = d.h.args;
  if (args.size() < 2) return {};
  const std::string& name = IsEditSwitch(args[1]) ? args[0] : args[1];
  return name.substr(0, kFileNameMax);
}

void TakeJob(Designer& d, const formats::JobFile& job) {
  d.LabelFileName = job.LabelFileName;
  formats::SetFieldCount(d.Label, job.FieldCount);
  d.AskDoubleBar = job.AskDoubleBar;
  d.AskIncrements = job.AskIncrements;
  d.PromptTable = job.PromptTable;
}

}  // namespace

void LoadJobForEdit(Designer& d) {
  host::Console& con = d.h.console;
  host::Dos& dos = d.h.dos;
  con.WriteLine();
  std::string name =
      d.h.args.size() > 1 ? JobNameFromCommandLine(d) : AskFileName(d, kMsgJobToEdit);
  while (true) {
    con.WriteLine();
    host::File f;
    if (!dos.OpenText(f, name)) {
      dos.IoResult();
      con.Write(Msg(d, kMsgCannotOpenJob));
      name = AskFileName(d, kMsgJobToEdit);
      continue;
    }
    formats::JobFile job;
    bool read = formats::ReadJobFile(dos, f, job);
    TakeJob(d, job);
    if (read) {
      dos.Close(f);
      host::CheckFatal(con, dos, kPlace);
      return;
    }
    console::FileCheck(d.h, d.cat, Msg(d, kMsgJobLineError) + name + Msg(d, kMsgFileLineEnd));
    dos.Close(f);
    host::CheckFatal(con, dos, kPlace);
    con.Write(Msg(d, kMsgTryAgain));
    if (AskYesNoEchoed(d) == d.cat.NoLetter) return;
    name = AskFileName(d, kMsgJobToEdit);
  }
}

}  // namespace prompts
