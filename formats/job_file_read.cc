// Reading a job file: both programs read it the same way and stop at the first read error.
#include <algorithm>
#include <cstdint>

#include "formats/job_file.h"

namespace formats {
namespace {

constexpr size_t kReservedLines = 8;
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

  for (size_t i = 0; i < kReservedLines; ++i) {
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

}  // namespace formats
