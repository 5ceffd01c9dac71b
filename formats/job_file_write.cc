// Writing a job file whole, so that a failed save never destroys the old job.
#include <algorithm>
#include <string>
#include <vector>

#include "formats/job_file.h"

namespace formats {
namespace {

constexpr int kReservedLines = 8;

}  // namespace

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
