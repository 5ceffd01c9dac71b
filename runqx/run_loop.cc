/*
 * Runs one job from loading to the hand-over to the label program. The messages, job, label and
 * data file are loaded first, then batches repeat until the operator answers no, all working on
 * one shared state. The data file is closed before QX.EXE starts, with a command tail made of the
 * launch options, the label name and the switches passed on.
 */
#include "runqx/run_loop.h"

#include <memory>

#include "runqx/data_file.h"
#include "runqx/field_entry.h"
#include "runqx/loading.h"

namespace runqx {
namespace {

constexpr int kMsgDataFileBefore = 29;
constexpr int kMsgDataFileAfter = 30;
constexpr int kMsgStartFailed = 31;
constexpr int kMsgAnotherBatch = 32;
constexpr char kLabelProgram[] = "QX.EXE";

void EnterBatch(Runqx& rq) {
  rq.FieldChanged.fill(false);
  for (int i = 1; i <= FieldCount(rq); ++i) {
    std::string base = formats::DataText(rq.BaseLabel, i);
    // Later batches start from advanced defaults, on fields without a prompt too; the first keeps
    // its text as it stands, and empty text stays empty.
    if (!rq.first_batch && !base.empty()) {
      formats::SetDataText(rq.BaseLabel, i, AdvanceSerial(rq, base));
    }
    if (IsPrompted(rq, i)) EnterField(rq, i);
  }
  ReviewFields(rq);
  rq.first_batch = false;
  WriteBatch(rq);
}

}  // namespace

bool IsPassThroughSwitch(std::string_view arg) {
  for (const char* s : {"/S", "/K", "/0", "/F", "/N", "/H", "/6"}) {
    if (arg == s) return true;
  }
  return false;
}

// Options come first, then the label name, then the switches: "/P", "A.LBL" and {"/S", "/Z"} give
// " /P A.LBL /S", since /Z is not passed through.
std::string CommandTail(std::string_view launch_options, std::string_view label_file_name,
                        const std::vector<std::string>& args) {
  std::string tail = " " + std::string(label_file_name);
  if (!launch_options.empty()) tail = " " + std::string(launch_options) + tail;
  for (const std::string& arg : args) {
    if (IsPassThroughSwitch(arg)) tail += " " + arg;
  }
  // The cut is at the end, so past 128 characters the switches are lost first.
  if (tail.size() > kCommandTailMax) tail.resize(kCommandTailMax);
  return tail;
}

void FinishDataFile(Runqx& rq) {
  rq.host.dos.Close(rq.DataFile);
  host::CheckFatal(rq.host.console, rq.host.dos, "FinishDataFile");
  rq.host.console.Write(Msg(rq, kMsgDataFileBefore) + rq.data_file_name +
                        Msg(rq, kMsgDataFileAfter));
  LineEnd(rq);
}

void StartLabelProgram(Runqx& rq) {
  host::Console& con = rq.host.console;
  std::string tail = CommandTail(rq.PromptTable[0], rq.LabelFileName, rq.host.args);
  int error = rq.host.dos.StartProgram(con, kLabelProgram, tail);
  // A failed start is only reported; RunQx still returns 0.
  if (error != host::kErrNone) {
    con.Write("DOSError: " + std::to_string(error));
    LineEnd(rq);
    con.Write(Msg(rq, kMsgStartFailed) + tail + Msg(rq, 5));
    LineEnd(rq);
  }
}

int RunQx(host::Host& h) {
  // The label records are large: keep the state off the stack.
  auto rq = std::make_unique<Runqx>(h);
  console::LoadMessages(h, rq->messages, console::kRunqxCatalogue);
  LoadJob(*rq);
  LoadLabel(*rq);
  OpenDataFile(*rq);
  rq->SerialPresent = false;
  rq->Quantity = rq->IncStep = rq->IncDupes = 1;
  char answer = 0;
  do {
    EnterBatch(*rq);
    LineEnd(*rq);
    Say(*rq, kMsgAnotherBatch);
    answer = console::AskYesNo(h.console, rq->messages);
    h.console.Write(std::string(1, answer));
    LineEnd(*rq);
    LineEnd(*rq);
  } while (answer != rq->messages.NoLetter);
  FinishDataFile(*rq);
  StartLabelProgram(*rq);
  return 0;
}

}  // namespace runqx
