#include "runqx/program.h"

#include <memory>

#include "console/suite_files.h"
#include "host/dos/fatal.h"
#include "host/dos/start_program.h"
#include "runqx/data_file.h"
#include "runqx/field_entry.h"
#include "runqx/loading.h"
#include "runqx/messages.h"

namespace runqx {
namespace {

using console::kLabelProgram;

void EnterBatch(RunqxState& st) {
  st.FieldChanged.fill(false);
  for (int i = 1; i <= FieldCount(st); ++i) {
    std::string_view base = formats::DataTextView(st.BaseLabel, i);
    // A text without a serial mark comes back as it is.
    if (!st.first_batch && base.find(formats::kSerialMark) != std::string_view::npos) {
      formats::SetDataText(st.BaseLabel, i, AdvanceSerial(st, base));
    }
    if (IsPrompted(st, i)) EnterField(st, i);
  }
  ReviewFields(st);
  st.first_batch = false;
  WriteBatch(st);
}

// The arguments that are handed on to QX.EXE (compared exactly: "/s" is not one).
bool IsPassThroughSwitch(std::string_view arg) {
  for (const char* s : {"/S", "/K", "/0", "/F", "/N", "/H", "/6"}) {
    if (arg == s) return true;
  }
  return false;
}

// Closes the data file and shows its name.
void FinishDataFile(RunqxState& st) {
  st.host.dos.Close(st.DataFile);
  host::CheckFatal(st.host.console, st.host.dos, "FinishDataFile");
  st.host.console.Write(Msg(st, kMsgDataFileBefore) + st.data_file_name +
                        Msg(st, kMsgDataFileAfter));
  LineEnd(st);
}

// Starts QX.EXE from the current directory and waits for it; reports a failed start.
void StartLabelProgram(RunqxState& st) {
  host::Console& con = st.host.console;
  std::string tail = CommandTail(st.job.PromptTable[0], st.job.LabelFileName, st.host.args);
  // The data file stays locked while the label program reads it, whatever becomes of us.
  int error =
      host::StartProgram(st.host.dos, con, kLabelProgram, tail, nullptr, &st.data_file_lock);
  if (error != host::kErrNone) {
    con.Write("DOSError: " + std::to_string(error));
    LineEnd(st);
    con.Write(Msg(st, kMsgStartFailed) + tail + Msg(st, kMsgFileLineEnd));
    LineEnd(st);
  }
}

}  // namespace

std::string CommandTail(std::string_view launch_options, std::string_view label_file_name,
                        const std::vector<std::string>& args) {
  std::string tail = " " + std::string(label_file_name);
  if (!launch_options.empty()) tail = " " + std::string(launch_options) + tail;
  for (const std::string& arg : args) {
    if (IsPassThroughSwitch(arg)) tail += " " + arg;
  }
  if (tail.size() > kCommandTailMax) tail.resize(kCommandTailMax);
  return tail;
}

int Main(host::Host& h) {
  // The label records are large: keep the state off the stack.
  auto st = std::make_unique<RunqxState>(h);
  console::LoadMessages(h, st->messages, console::kRunqxCatalogue);
  LoadJob(*st);
  LoadLabel(*st);
  OpenDataFile(*st);
  st->SerialPresent = false;
  st->Quantity = st->IncStep = st->IncDupes = 1;
  char answer = 0;
  do {
    EnterBatch(*st);
    LineEnd(*st);
    Say(*st, kMsgAnotherBatch);
    answer = console::AskYesNoEchoed(h.console, st->messages);
    LineEnd(*st);
  } while (answer != st->messages.NoLetter);
  FinishDataFile(*st);
  StartLabelProgram(*st);
  return 0;
}

}  // namespace runqx
