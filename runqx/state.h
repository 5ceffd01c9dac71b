// The state of one run of runqx: the job, the label, the data file and the batch counters. Every
// operation of the program takes this one struct, so a test can build one on a scripted console.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/line_edit.h"
#include "console/message_catalogue.h"
#include "formats/job_file.h"
#include "formats/label_record.h"
#include "host/host.h"

namespace runqx {

constexpr size_t kNameMax = 66;    // job, label and data file names
constexpr size_t kValueMax = 132;  // a field's text
constexpr size_t kCommandTailMax = 128;

struct RunqxState {
  explicit RunqxState(host::Host& h) : host(h) {}

  host::Host& host;
  console::MessageCatalogue messages;
  console::EditorState editor;

  // The job: its file's name and what it holds.
  std::string JobName;
  formats::JobFile job;

  // The label: WorkLabel holds this batch's values, BaseLabel the defaults of the next entry.
  formats::LabelRecord WorkLabel;
  formats::LabelRecord BaseLabel;
  size_t bytes_read = 0;
  std::array<int, formats::kMaxLabelFields + 1> FieldSizes{};  // fields 1..120

  // The data file, open from load to the end of the batches, and locked until QX.EXE has
  // ended (QX.EXE holds the lock too), so that no other station's runqx empties it meanwhile.
  host::File DataFile;
  std::string data_file_name;
  host::FileLock data_file_lock;

  // Batches.
  bool first_batch = true;
  std::array<bool, formats::kMaxLabelFields + 1> FieldChanged{};
  bool SerialPresent = false;
  // Wide enough for any entry that converts: the serial advance never wraps.
  int64_t Quantity = 1;
  int64_t IncStep = 1;
  int64_t IncDupes = 1;
};

/// Message n of the catalogue.
inline const std::string& Msg(const RunqxState& st, int n) { return console::Msg(st.messages, n); }
/// Writes message n at the cursor.
inline void Say(RunqxState& st, int n) { st.host.console.Write(Msg(st, n)); }
inline void LineEnd(RunqxState& st) { st.host.console.WriteLine(); }

/// The number of fields every step walks: the label's FieldCount, within 0..120.
inline int FieldCount(const RunqxState& st) { return formats::FieldsInUse(st.WorkLabel); }
/// A field is prompted when it is one of the label's fields and the job gives it a prompt.
inline bool IsPrompted(const RunqxState& st, int i) {
  return i >= 1 && i <= FieldCount(st) && !st.job.PromptTable[i].empty();
}

/// Reports a file failure when one is pending: message `opener`, the name and message 5 on one
/// line, then ends the run with exit code 0. Does nothing when no failure is pending.
void StopOnFileError(RunqxState& st, int opener, std::string_view name);

}  // namespace runqx
