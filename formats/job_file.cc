// Reading and writing a job file: both programs read it the same way and stop at the first
// read error; it is written whole, so that a failed save never destroys the old job.
#include "formats/job_file.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {
namespace {

constexpr int kReservedLines = 8;  // lines 5 to 12
constexpr size_t kReservedKept = 5;
constexpr char kEndOfFileLetter = 26;
constexpr char kEmptyLineLetter = 13;

bool Failed(host::Dos& dos) { return dos.PeekIoResult() != 0; }

// The first character of the line, the rest skipped. An empty line gives CR (the option is off)
// and consumes only its own line end, so that the following lines stay in step.
char ReadLetter(host::Dos& dos, host::File& f) {
  std::string first = dos.ReadText(f, 1);
  if (Failed(dos)) return kEndOfFileLetter;
  char letter = !first.empty() ? first[0] : dos.AtEof(f) ? kEndOfFileLetter : kEmptyLineLetter;
  if (!Failed(dos)) dos.SkipLine(f);
  return letter;
}

}  // namespace

bool ReadJobFile(host::Dos& dos, host::File& f, JobFile& job) {
  job = JobFile{};
  job.LabelFileName = dos.ReadLine(f, kJobNameMax);
  if (Failed(dos)) return false;

  long count = dos.ReadInteger(f);
  if (Failed(dos)) return false;
  // A count that is no 16-bit number would come back as some other count.
  if (count < INT16_MIN || count > INT16_MAX) {
    dos.SetIoResult(host::kErrInvalidNumber);
    return false;
  }
  job.FieldCount = static_cast<int16_t>(count);
  dos.SkipLine(f);
  if (Failed(dos)) return false;

  job.AskDoubleBar = ReadLetter(dos, f);
  if (Failed(dos)) return false;
  job.AskIncrements = ReadLetter(dos, f);
  if (Failed(dos)) return false;

  for (int i = 0; i < kReservedLines; ++i) {
    dos.ReadLine(f, kReservedKept);
    if (Failed(dos)) return false;
  }

  int last = std::min<int>(job.FieldCount, kPromptTableSize - 1);
  for (int i = 0; i <= last; ++i) {
    job.PromptTable[i] = dos.ReadLine(f, kPromptMax);
    if (Failed(dos)) return false;
  }
  return true;
}

bool JobOptionOn(char letter) { return letter == 'Y' || letter == 'y'; }

host::ReplaceResult WriteJobFile(host::Dos& dos, std::string_view name, const JobFile& job) {
  std::vector<std::string> lines = {job.LabelFileName, std::to_string(job.FieldCount),
                                    std::string(1, job.AskDoubleBar),
                                    std::string(1, job.AskIncrements)};
  for (int i = 0; i < kReservedLines; ++i) lines.push_back(" ");
  int last = std::min<int>(job.FieldCount, kPromptTableSize - 1);
  for (int i = 0; i <= last; ++i) lines.push_back(job.PromptTable[i]);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return dos.ReplaceFile(name, text);
}

}  // namespace formats
