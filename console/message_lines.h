// A catalogue's messages apart from its file: the programs' tables, the line rules and the
// slots a program's texts are looked up in.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace console {

/// A message the suite added to a program's catalogue, with the line the shipped catalogue has
/// for it. A site's own catalogue, written to the older, shorter table, has no line for it: this
/// wording stands in there, not the catalogue's last line (which would answer another question).
struct AddedMessage {
  int number = 0;
  std::string_view line;  // as the shipped catalogue's line reads
};

/// What differs between the programs that load a catalogue.
struct ProgramCatalogue {
  const char* file_name = "";  // looked for by this bare name
  int limit = 0;               // the number of slots (lines) at most
  size_t file_check_kept = 0;  // characters of a FileCheck text shown (0: no FileCheck)
  std::span<const AddedMessage> added{};
};

/// RUNQX.MSG's 39: a duplicate count of 0 is asked again. PROMPTS.MSG's 47: a data file name
/// that is the label, the job or a file of the suite is refused.
inline constexpr AddedMessage kRunqxAdded[] = {{39, "The count must be 1 or more."}};
inline constexpr AddedMessage kPromptsAdded[] = {
    {47, "Refused: that name is the label, the job or a file of the suite."}};

constexpr ProgramCatalogue kRunqxCatalogue{"RUNQX.MSG", 100, 255, kRunqxAdded};
constexpr ProgramCatalogue kPromptsCatalogue{"PROMPTS.MSG", 100, 132, kPromptsAdded};
constexpr ProgramCatalogue kQxinstCatalogue{"QXINST.MSG", 20, 0};

struct MessageCatalogue {
  ProgramCatalogue program{};      // whose catalogue this is, set when it is loaded
  std::vector<std::string> texts;  // texts[0] unused; slots 1..program.limit
  char YesLetter = 'Y';
  char NoLetter = 'N';
};

/// Turns one line of a catalogue, as read (at most 255 characters), into its message: a final
/// "_" becomes a blank, every "|" becomes CR LF, and at most 255 characters are kept.
std::string MessageFromLine(std::string_view line);
/// Makes cat the program's catalogue of the messages of lines 1..n (n >= 1): the letters come
/// from message 1, and slot 1 and the slots beyond n up to the limit hold the last message, but
/// for the messages the suite added, which hold their own wording.
void SetMessages(MessageCatalogue& cat, const std::vector<std::string>& messages,
                 const ProgramCatalogue& program);
/// Message n (the text for missing messages when n is beyond the last line or out of range).
const std::string& Msg(const MessageCatalogue& cat, int n);
}  // namespace console
