// The job file: a DOS text file tying a label file to the operator prompts of its fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/dos/dos.h"

namespace formats {

constexpr int kPromptTableSize = 121;  // entry 0 LaunchOptions, 1..120 field prompts
constexpr size_t kJobNameMax = 66;
constexpr size_t kPromptMax = 65;

struct JobFile {
  std::string LabelFileName;
  int16_t FieldCount = 0;
  char AskDoubleBar = 'N';   // line 3 letter as read (26 at the end of the file)
  char AskIncrements = 'N';  // line 4 letter
  std::array<std::string, kPromptTableSize> PromptTable;
};

/// Reads an open job file step by step (line 1, the count, the two letters, the reserved lines,
/// the prompt lines), stopping at the first read error with the I/O result pending and the job
/// holding what was read so far. runqx (LoadJob) and prompts (LoadJobForEdit) both read a job
/// this way; each reports the error in its own words. A count that is not a 16-bit number is
/// a read error (106); a count above 120 is kept but reads entries 0..120 only; a negative one
/// reads no prompt line. An empty line 3 or 4 reads as CR (option off) and keeps the lines
/// after it in step; at the end of the file a letter reads as 26.
bool ReadJobFile(host::Dos& dos, host::File& f, JobFile& job);
/// Whether an option letter of line 3 or 4 turns its option on ("Y" or "y").
bool JobOptionOn(char letter);

/// Replaces the file with the 13 + FieldCount lines (entries 0..120 at most; none for a negative
/// count) through Dos::ReplaceFile: on failure the old file is intact and the I/O result
/// pending for the caller's report.
host::ReplaceResult WriteJobFile(host::Dos& dos, std::string_view name, const JobFile& job);

}  // namespace formats
