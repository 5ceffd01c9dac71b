// Reading a label file and replacing it without ever leaving a half-written one behind.
#include "formats/label_file.h"

#include <algorithm>

#include "formats/pending_result.h"

namespace formats {
LabelReadResult ReadLabelFile(host::Dos& dos, std::string_view name, LabelRecord& rec,
                              size_t& bytes_read) {
  rec = LabelRecord{};
  bytes_read = 0;
  host::File f;
  if (!dos.OpenBinary(f, name, host::Access::kReadWrite)) return LabelReadResult::kOpenFailed;
  bytes_read = dos.BlockRead(f, rec.image.data(), rec.image.size());
  if (dos.PeekIoResult() != 0) {
    KeepingResult(dos, [&] { dos.Close(f); });
    return LabelReadResult::kReadFailed;
  }
  if (!dos.Close(f)) return LabelReadResult::kReadFailed;
  return LabelReadResult::kOk;
}

bool WriteLabelFile(host::Dos& dos, std::string_view name, const LabelRecord& rec,
                    size_t bytes_read) {
  host::File f;
  if (!dos.CreateReplacement(f, name, /*text=*/false)) return false;
  size_t count = std::min(bytes_read, rec.image.size());
  if (!dos.BlockWrite(f, rec.image.data(), count)) {
    KeepingResult(dos, [&] { dos.AbandonReplacement(f); });
    return false;
  }
  if (!dos.CommitReplacement(f)) {
    KeepingResult(dos, [&] { dos.AbandonReplacement(f); });
    return false;
  }
  return true;
}

}  // namespace formats
