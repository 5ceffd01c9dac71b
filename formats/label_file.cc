// Reading a label file and replacing it whole.
#include "formats/label_file.h"

#include <algorithm>

#include "formats/pending_result.h"

namespace formats {
// Clearing the record first leaves zeros after the end of a short file. The caller keeps
// bytes_read and hands it to WriteLabelFile, so that the file keeps its length.
LabelReadResult ReadLabelFile(host::Dos& dos, std::string_view name, LabelRecord& rec,
                              size_t& bytes_read) {
  rec = LabelRecord{};
  bytes_read = 0;
  host::File f;
  if (!dos.OpenBinary(f, name, host::Access::kReadWrite)) return LabelReadResult::kOpenFailed;
  bytes_read = dos.BlockRead(f, rec.image.data(), rec.image.size());
  if (dos.PeekIoResult() != 0) {
    // The close is wrapped so that the read error is still the pending result when the caller
    // reports it.
    KeepingResult(dos, [&] { dos.Close(f); });
    return LabelReadResult::kReadFailed;
  }
  if (!dos.Close(f)) return LabelReadResult::kReadFailed;
  return LabelReadResult::kOk;
}

host::ReplaceResult WriteLabelFile(host::Dos& dos, std::string_view name, const LabelRecord& rec,
                                   size_t bytes_read) {
  // A count above 19661 is cut to the record, so the view stays inside the image.
  size_t count = std::min(bytes_read, rec.image.size());
  std::string_view bytes(reinterpret_cast<const char*>(rec.image.data()), count);
  return dos.ReplaceFile(name, bytes);
}

}  // namespace formats
