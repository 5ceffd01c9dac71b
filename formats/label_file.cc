// Reading a label file and replacing it whole.
#include "formats/label_file.h"

#include <algorithm>

#include "formats/pending_result.h"

namespace formats {
LabelReadResult ReadLabelFile(host::Dos& dos, std::string_view name, LabelRecord& rec,
                              size_t& bytes_read) {
  // Cleared before the open, so a file that cannot be opened leaves a zero record and a length of
  // 0.
  rec = LabelRecord{};
  bytes_read = 0;
  host::File f;
  if (!dos.OpenBinary(f, name, host::Access::kReadWrite)) return LabelReadResult::kOpenFailed;
  // The length read is kept because WriteLabelFile needs it to write back as many bytes as the
  // file had.
  bytes_read = dos.BlockRead(f, rec.image.data(), rec.image.size());
  if (dos.PeekIoResult() != 0) {
    // The close must not replace the read error, which the caller still has to report.
    KeepingResult(dos, [&] { dos.Close(f); });
    return LabelReadResult::kReadFailed;
  }
  if (!dos.Close(f)) return LabelReadResult::kReadFailed;
  return LabelReadResult::kOk;
}

host::ReplaceResult WriteLabelFile(host::Dos& dos, std::string_view name, const LabelRecord& rec,
                                   size_t bytes_read, const host::FileLock* held) {
  // Keeps the view inside the image even when bytes_read is larger than the record.
  size_t count = std::min(bytes_read, rec.image.size());
  std::string_view bytes(reinterpret_cast<const char*>(rec.image.data()), count);
  return dos.ReplaceFile(name, bytes, held);
}

DataFileNameStore StoreDataFileName(host::Dos& dos, std::string_view label_file,
                                    std::string_view data_file, LabelRecord& rec,
                                    size_t& bytes_read) {
  // Another station's write-back lasts milliseconds: it is waited for.
  host::FileLock lock;
  if (!dos.Lock(label_file, lock, host::LockWait::kSave)) return DataFileNameStore::kFailed;
  // Read into locals, so that a failed read leaves the caller's record and length as they were.
  LabelRecord now;
  size_t now_read = 0;
  if (ReadLabelFile(dos, label_file, now, now_read) != LabelReadResult::kOk) {
    return DataFileNameStore::kFailed;
  }
  rec = now;
  bytes_read = now_read;
  if (!DataFileName(rec).empty()) return DataFileNameStore::kNamedMeanwhile;
  SetDataFileName(rec, data_file);
  // When this fails, rec already carries data_file, so a caller must go by the result and not by
  // the record.
  if (WriteLabelFile(dos, label_file, rec, bytes_read, &lock) != host::ReplaceResult::kReplaced) {
    return DataFileNameStore::kFailed;
  }
  return DataFileNameStore::kStored;
}

}  // namespace formats
