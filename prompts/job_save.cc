/*
 * Saves the job under a name from the command line or the keyboard, round by round until it is
 * written or the user gives up after a failure. Each round looks for an existing file, asks before
 * replacing it, refuses the label's data file and only then calls WriteJobFile. A no to the
 * replace question asks for another name; a no after a failure ends SaveJob.
 */
#include "prompts/job_save.h"

#include <string>
#include <vector>

#include "host/dos/fatal.h"
#include "prompts/messages.h"

namespace prompts {
namespace {

constexpr char kPlace[] = "SaveJob";

// Any failure to open counts as "does not exist", and SaveJob then goes on without the replace
// question.
bool JobFileExists(PromptsState& st, const std::string& name) {
  host::Dos& dos = st.host.dos;
  host::File f;
  if (!dos.OpenText(f, name)) {
    dos.IoResult();
    return false;
  }
  dos.Close(f);
  host::CheckFatal(st.host.console, dos, kPlace);
  return true;
}

// In edit mode the label is not read, so there is no data file name to compare with.
bool IsLabelsDataFile(PromptsState& st, const std::string& name) {
  const std::string data_file = formats::DataFileName(st.Label);
  return !st.EditMode && !data_file.empty() && st.host.dos.SameFile(name, data_file);
}

// Sets an error code along with the result, so that SaveJob handles a refusal like a failed
// create.
host::ReplaceResult RefusedSave(PromptsState& st) {
  st.host.dos.SetIoResult(host::kErrAccessDenied);
  return host::ReplaceResult::kCreateFailed;
}

formats::JobFile JobToWrite(const PromptsState& st) {
  formats::JobFile job = st.job;
  // The count written is the label's; st.job itself stays unchanged.
  job.FieldCount = formats::FieldCount(st.Label);
  return job;
}

}  // namespace

std::string JobNameToSave(const PromptsState& st) {
  const std::vector<std::string>& args = st.host.args;
  if (args.size() < 2) return {};
  std::string name;
  // "/e T:JOB" takes the second argument and "T:JOB /e" the first; two switches leave the name
  // empty, and SaveJob asks.
  if (!st.EditMode || !IsEditSwitch(args[1])) {
    name = args[1];
  } else if (!IsEditSwitch(args[0])) {
    name = args[0];
  }
  return name.substr(0, kFileNameMax);
}

void SaveJob(PromptsState& st) {
  host::Console& con = st.host.console;
  con.WriteLine();
  std::string name = JobNameToSave(st);
  if (name.empty()) name = AskFileName(st, kMsgSaveAs);
  while (true) {
    con.WriteLine();
    if (JobFileExists(st, name)) {
      con.Write(Msg(st, kMsgReplaceStart) + name + Msg(st, kMsgReplaceEnd));
      if (console::AskYesNoEchoed(st.host.console, st.messages) == st.messages.NoLetter) {
        name = AskFileName(st, kMsgSaveAs);
        continue;
      }
    }
    int message = 0;
    // runqx empties the label's data file at every run: a job saved under its name is a job
    // that cannot be made.
    const host::ReplaceResult saved =
        IsLabelsDataFile(st, name) ? RefusedSave(st)
                                   : formats::WriteJobFile(st.host.dos, name, JobToWrite(st));
    switch (saved) {
      case host::ReplaceResult::kReplaced:
        con.WriteLine(Msg(st, kMsgSavedStart) + name + Msg(st, kMsgSavedEnd));
        return;
      case host::ReplaceResult::kCreateFailed:
        message = kMsgCannotCreateJob;
        break;
      case host::ReplaceResult::kWriteFailed:
        message = kMsgJobLineError;
        break;
    }
    console::FileCheck(st.host, st.messages, Msg(st, message) + name + Msg(st, kMsgFileLineEnd));
    con.Write(Msg(st, kMsgTryAgain));
    if (console::AskYesNoEchoed(st.host.console, st.messages) == st.messages.NoLetter) return;
    name = AskFileName(st, kMsgSaveAs);
  }
}

}  // namespace prompts
