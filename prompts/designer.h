// The prompt designer: builds or edits the job file that ties a label to the operator prompts
// of its fields, and the two run options of the job.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/line_edit.h"
#include "console/message_catalogue.h"
#include "formats/job_file.h"
#include "formats/label_file.h"
#include "host/host.h"

namespace prompts {

constexpr size_t kFileNameMax = 66;

/// The whole state of one run.
struct Designer {
  host::Host& h;
  console::MessageCatalogue cat{};
  console::EditorState ed{};
  std::string LabelFileName{};
  formats::LabelRecord Label{};  // in EditMode all zero but FieldCount
  size_t BytesRead = 0;
  std::array<std::string, formats::kPromptTableSize> PromptTable{};  // 0 is LaunchOptions
  char AskDoubleBar = 0;
  char AskIncrements = 0;
  bool EditMode = false;
  bool SerialSeen = false;  // a serial field reached the prompt editor
};

// Start-up and label opening.
/// Exactly "/e" or "/E".
bool IsEditSwitch(std::string_view arg);
/// Reads the command line; outside EditMode opens the label (asking for its name when none was
/// given) and fills in a missing data file name. Ends the program on a label file error.
void StartUp(Designer& d);

// Prompt entry and review.
/// The SkipRules: true for a field that never takes operator input.
bool SkippedField(const formats::LabelRecord& label, int i);
/// A field whose text holds at least two serial marks.
bool IsSerialField(const formats::LabelRecord& label, int i);
/// Asks for LaunchOptions (entry 0); an empty text is accepted.
void EnterLaunchOptions(Designer& d);
/// Asks for a prompt for every field the SkipRules let through.
void WalkFields(Designer& d);
/// Describes field i and edits its prompt (i from 1 to 99).
void EditFieldPrompt(Designer& d, int i);
/// Lists the prompts page by page, edits those chosen by number, then asks the two options.
void ReviewPrompts(Designer& d);

// Job loading and saving.
/// Loads the job to edit (EditMode), asking for another name after a failure.
void LoadJobForEdit(Designer& d);
/// Writes the job, with the overwrite question and a retry under another name after a failure.
void SaveJob(Designer& d);

/// The run after the catalogue is loaded: start-up, entry or loading, review, saving.
int RunDesigner(Designer& d);
/// The whole program; returns the exit status.
int RunPrompts(host::Host& h);

// Shared by the operations.
/// The field count that the walk and the review go up to (the label's count, at most 120).
int FieldsToWalk(const Designer& d);
const std::string& Msg(const Designer& d, int n);
/// Reads a file name through the line editor with message n as the prompt, until one is typed.
std::string AskFileName(Designer& d, int n);
/// AskYesNo, with the letter answered and a line end written after it.
char AskYesNoEchoed(Designer& d);

}  // namespace prompts
