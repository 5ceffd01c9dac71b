/*
 * Loads the job to edit into the state, asking for names until a file is read or the user stops
 * after a read error. A file that does not open leads straight to another name. One that opens but
 * fails in the reading leaves its partial contents in st.job, and a no to the retry question goes
 * on with them.
 */
#include "prompts/job_load.h"

#include <string>
#include <vector>

#include "host/dos/fatal.h"
#include "prompts/messages.h"

namespace prompts {
namespace {

constexpr char kPlace[] = "LoadJobForEdit";

std::string JobNameFromCommandLine(const PromptsState& st) {
  const std::vector<std::string>& args = st.host.args;
  if (args.size() < 2) return {};
  // For "/e /E" this gives "/e", which is then tried as a file name.
  const std::string& name = IsEditSwitch(args[1]) ? args[0] : args[1];
  return name.substr(0, kFileNameMax);
}

}  // namespace

void LoadJobForEdit(PromptsState& st) {
  host::Console& con = st.host.console;
  host::Dos& dos = st.host.dos;
  con.WriteLine();
  std::string name =
      st.host.args.size() > 1 ? JobNameFromCommandLine(st) : AskFileName(st, kMsgJobToEdit);
  while (true) {
    con.WriteLine();
    host::File f;
    if (!dos.OpenText(f, name)) {
      dos.IoResult();
      con.Write(Msg(st, kMsgCannotOpenJob));
      name = AskFileName(st, kMsgJobToEdit);
      continue;
    }
    const bool read = formats::ReadJobFile(dos, f, st.job);
    // This is done after a failed read too, so that the label's count matches the job if the user
    // goes on with it.
    formats::SetFieldCount(st.Label, st.job.FieldCount);
    if (read) {
      dos.Close(f);
      host::CheckFatal(con, dos, kPlace);
      return;
    }
    console::FileCheck(st.host, st.messages,
                       Msg(st, kMsgJobLineError) + name + Msg(st, kMsgFileLineEnd));
    dos.Close(f);
    host::CheckFatal(con, dos, kPlace);
    con.Write(Msg(st, kMsgTryAgain));
    if (console::AskYesNoEchoed(st.host.console, st.messages) == st.messages.NoLetter) return;
    name = AskFileName(st, kMsgJobToEdit);
  }
}

}  // namespace prompts
