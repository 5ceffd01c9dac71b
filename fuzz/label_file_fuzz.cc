// The label file reader and every field accessor, and the write-back keeping every byte.
#include <cstring>

#include "formats/label_file.h"
#include "fuzz/fuzz_input.h"

// Each input is stored as LABEL.LBL and read into a record through a scripted machine's DOS
// services; an input the reader refuses ends the case there. An accepted record goes through the
// accessors, most of whose results are dropped, so those calls only have to return, while a broken
// range or round trip aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::WriteInput(data, size, "LABEL.LBL");
  host::testing::Machine machine(fuzz::ScratchPath(), {});
  host::Dos& dos = machine.dos();
  formats::LabelRecord rec;
  size_t bytes_read = 0;
  if (formats::ReadLabelFile(dos, path, rec, bytes_read) != formats::LabelReadResult::kOk) {
    return 0;
  }
  if (bytes_read != std::min(size, formats::kLabelRecordSize)) abort();
  formats::DataFileName(rec);
  int fields = formats::FieldsInUse(rec);
  if (fields < 0 || fields > formats::kMaxLabelFields) abort();
  for (int i = 1; i <= fields; ++i) {
    std::string code = formats::ObjectCode(rec, i);
    int kind = formats::ObjectKindOf(code);
    if (kind < 0 || kind > 62) abort();
    formats::Options(rec, i);
    formats::SerialOf(formats::DataText(rec, i));
    formats::DataTextLength(rec, i);
    formats::Real48ToDouble(formats::Measure1(rec, i));
    formats::Real48ToDouble(formats::Measure2(rec, i));
  }
  // Written back unchanged, the file is the bytes that were read.
  if (formats::WriteLabelFile(dos, path, rec, bytes_read) != host::ReplaceResult::kReplaced) {
    abort();
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // One byte more than expected is asked for: a file that came back longer gives n == bytes_read +
  // 1 and fails the check below.
  std::string back(bytes_read + 1, '\0');
  size_t n = std::fread(back.data(), 1, back.size(), f);
  std::fclose(f);
  if (n != bytes_read || std::memcmp(back.data(), data, n) != 0) abort();
  return 0;
}
