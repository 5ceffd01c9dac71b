// The state of one run of prompts: the label, the prompts of its fields and the two run options
// of the job. Every operation of the program takes this one struct, so a test can build one on
// a scripted console.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/line_edit.h"
#include "console/message_catalogue.h"
#include "formats/job_file.h"
#include "formats/label_record.h"
#include "host/host.h"

namespace prompts {

constexpr size_t kFileNameMax = 66;

struct PromptsState {
  explicit PromptsState(host::Host& h) : host(h) {}

  host::Host& host;
  console::MessageCatalogue messages;
  console::EditorState editor;

  formats::JobFile job;        // saved with the label's FieldCount
  formats::LabelRecord Label;  // in EditMode all zero but FieldCount
  size_t BytesRead = 0;
  bool EditMode = false;
  bool SerialSeen = false;  // a serial field reached the prompt editor
};

/// Message n of the catalogue.
inline const std::string& Msg(const PromptsState& st, int n) {
  return console::Msg(st.messages, n);
}
/// The field count that the walk and the review go up to (the label's count, at most 120).
inline int FieldsToWalk(const PromptsState& st) { return formats::FieldsInUse(st.Label); }
/// Exactly "/e" or "/E".
bool IsEditSwitch(std::string_view arg);
/// Reads a file name through the line editor with message n as the prompt, until one is typed.
std::string AskFileName(PromptsState& st, int n);

}  // namespace prompts
