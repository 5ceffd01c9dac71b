// The label file on disk: read whole into a LabelRecord, and replaced whole when a label that
// names no data file is given one, the only change the suite makes to it.
#pragma once

#include <cstddef>
#include <string_view>

#include "formats/label_record.h"
#include "host/dos/dos.h"

namespace formats {

enum class LabelReadResult { kOk, kOpenFailed, kReadFailed };

/// Opens the existing file for reading and writing (a read-only file fails to open), reads one
/// block of at most 19661 bytes into a zero-filled record. The I/O result stays pending for the
/// caller's report on failure.
LabelReadResult ReadLabelFile(host::Dos& dos, std::string_view name, LabelRecord& rec,
                              size_t& bytes_read);
/// Replaces the file with the first bytes_read bytes of the record through Dos::ReplaceFile:
/// on failure the old file is intact and the I/O result pending for the caller's report.
/// `held`: the caller's lock on the file.
host::ReplaceResult WriteLabelFile(host::Dos& dos, std::string_view name, const LabelRecord& rec,
                                   size_t bytes_read, const host::FileLock* held = nullptr);

enum class DataFileNameStore { kStored, kNamedMeanwhile, kFailed };
/// Fills in a label's data file name as one station among several: under the label's lock the
/// file is read again; while it still names no data file, `data_file` is stored in the record
/// just read (its bytes as they are now) and the label written back with the bytes read
/// (kStored, also for an empty name); when another station has stored one meanwhile, nothing
/// is written (kNamedMeanwhile). Either way rec and bytes_read are then the label as it
/// stands. kFailed, the I/O result pending, when it cannot be locked, read or written.
DataFileNameStore StoreDataFileName(host::Dos& dos, std::string_view label_file,
                                    std::string_view data_file, LabelRecord& rec,
                                    size_t& bytes_read);

}  // namespace formats
