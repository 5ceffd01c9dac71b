// Writing a job file beside the old one, so that a failed save never destroys the old job.
#include <algorithm>
#include <string>
#include <vector>

#include "formats/job_file.h"
#include "formats/pending_result.h"

namespace formats {
namespace {

constexpr int kReservedLines = 8;

}  // namespace

JobWriteResult WriteJobFile(host::Dos& dos, std::string_view name, const JobFile& job) {
  host::File f;
  if (!dos.CreateReplacement(f, name, /*text=*/true)) return JobWriteResult::kCreateFailed;

  std::vector<std::string> lines = {job.LabelFileName, std::to_string(job.FieldCount),
                                    std::string(1, job.AskDoubleBar),
                                    std::string(1, job.AskIncrements)};
  for (int i = 0; i < kReservedLines; ++i) lines.push_back(" ");
  int last = std::min<int>(job.FieldCount, kPromptTableSize - 1);
  for (int i = 0; i <= last; ++i) lines.push_back(job.PromptTable[i]);

  for (const std::string& line : lines) {
    if (!dos.WriteLine(f, line)) {
      KeepingResult(dos, [&] { dos.AbandonReplacement(f); });
      return JobWriteResult::kWriteFailed;
    }
  }
  if (!dos.CommitReplacement(f)) {
    KeepingResult(dos, [&] { dos.AbandonReplacement(f); });
    return JobWriteResult::kWriteFailed;
  }
  return JobWriteResult::kOk;
}

}  // namespace formats
