#include "runqx/loading.h"

#include <algorithm>

#include "console/suite_files.h"
#include "formats/label_file.h"
#include "host/dos/fatal.h"
#include "host/dos/lock_notice.h"
#include "runqx/messages.h"

namespace runqx {
namespace {

constexpr size_t kTypedLineMax = 127;

// Whether the typed name is free: no file of that name can be read, and one can be created
// (and is removed again at once, so that nothing is left if the run stops here).
bool NameIsFree(RunqxState& st, const std::string& name) {
  host::Dos& dos = st.host.dos;
  host::File probe;
  if (dos.OpenText(probe, name)) {
    dos.Close(probe);
    host::CheckFatal(st.host.console, dos, "LoadLabel");
    return false;
  }
  dos.IoResult();
  host::File created;
  if (!dos.CreateText(created, name)) {
    dos.IoResult();
    return false;
  }
  dos.Close(created);
  host::CheckFatal(st.host.console, dos, "LoadLabel");
  dos.Erase(name);
  host::CheckFatal(st.host.console, dos, "LoadLabel");
  return true;
}

void AskDataFileName(RunqxState& st) {
  host::Console& con = st.host.console;
  Say(st, kMsgNoDataFile);
  LineEnd(st);
  while (true) {
    Say(st, kMsgDataFilePrompt);
    // Echoed line input takes printable characters only: no line end or Ctrl-Z gets in.
    std::string name = con.ReadLine(kTypedLineMax).substr(0, kNameMax);
    if (!name.empty() && NameIsFree(st, name)) {
      // A name another station stored meanwhile wins: the run goes on with the label as it
      // now stands, as if it had named that file from the start.
      if (formats::StoreDataFileName(st.host.dos, st.job.LabelFileName, name, st.WorkLabel,
                                     st.bytes_read) == formats::DataFileNameStore::kFailed) {
        StopOnFileError(st, kMsgLabelWrite, st.job.LabelFileName);
      }
      return;
    }
    Say(st, kMsgNameRefused);
    LineEnd(st);
  }
}

}  // namespace

void LoadJob(RunqxState& st) {
  host::Console& con = st.host.console;
  host::Dos& dos = st.host.dos;
  con.ClearScreen();
  if (!st.host.args.empty()) {
    st.JobName = st.host.args[0].substr(0, kNameMax);
  } else {
    st.JobName = console::LineEdit(con, st.editor, Msg(st, kMsgJobPrompt), "",
                                   console::LineChars127(), kNameMax);
  }
  LineEnd(st);
  host::File f;
  if (!dos.OpenText(f, st.JobName)) StopOnFileError(st, kMsgJobOpen, st.JobName);
  if (!formats::ReadJobFile(dos, f, st.job)) StopOnFileError(st, kMsgJobRead, st.JobName);
  dos.Close(f);
  host::CheckFatal(con, dos, "LoadJob");
}

void LoadLabel(RunqxState& st) {
  st.host.console.ClearScreen();
  switch (formats::ReadLabelFile(st.host.dos, st.job.LabelFileName, st.WorkLabel, st.bytes_read)) {
    case formats::LabelReadResult::kOpenFailed:
      StopOnFileError(st, kMsgLabelOpen, st.job.LabelFileName);
      break;
    case formats::LabelReadResult::kReadFailed:
      StopOnFileError(st, kMsgLabelRead, st.job.LabelFileName);
      break;
    case formats::LabelReadResult::kOk:
      break;
  }
  if (formats::DataFileName(st.WorkLabel).empty()) AskDataFileName(st);
  st.BaseLabel = st.WorkLabel;
  for (int i = 1; i <= FieldCount(st); ++i) {
    // A length byte beyond the text's capacity cannot come from the label program; the
    // capacity is the most a field can hold.
    st.FieldSizes[i] = std::min<int>(formats::DataTextLength(st.WorkLabel, i), kValueMax);
    formats::SetDataText(st.WorkLabel, i, "");
  }
  st.first_batch = true;
}

void OpenDataFile(RunqxState& st) {
  host::Dos& dos = st.host.dos;
  st.data_file_name = formats::DataFileName(st.WorkLabel);
  // Emptying the label, the job or a file of the suite would destroy it: such a name is a data
  // file that cannot be created, and nothing is touched.
  if (console::IsSuiteFile(dos, st.data_file_name, st.job.LabelFileName, st.JobName)) {
    dos.SetIoResult(host::kErrAccessDenied);
  } else {
    // Another station's run on the same data file (error 32) leaves it untouched.
    dos.CreateTextLocked(st.DataFile, st.data_file_name, st.data_file_lock);
  }
  StopOnFileError(st, kMsgDataCreate, st.data_file_name);
  host::NoteLocksStayHere(st.host.console, st.data_file_lock, st.data_file_name);
}

}  // namespace runqx
