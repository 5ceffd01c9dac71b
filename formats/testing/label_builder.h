// Labels built from a few fields, as the label program would write them: for the tests, the
// fault sweeps, the benchmarks and qxtool (which makes the fuzz corpus's labels).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/label_record.h"
#include "formats/real48.h"

namespace formats::testing {

/// One field entry of a label being built.
struct LabelField {
  std::string code = "   ";  // the object code, blank-padded to three characters
  std::string text{};        // DataText, whose length byte is the field size
  std::string options{};
  double measure1 = 0;
  double measure2 = 0;
};

/// Sets field entry i (1..120) of the record.
inline void SetField(LabelRecord& rec, int i, const LabelField& field) {
  SetObjectCode(rec, i, field.code);
  SetOptions(rec, i, field.options);
  SetDataText(rec, i, field.text);
  SetMeasure1(rec, i, DoubleToReal48(field.measure1));
  SetMeasure2(rec, i, DoubleToReal48(field.measure2));
}

/// A label naming data_file ("" for none) with the fields in order and their number as
/// FieldCount; every other byte is 0.
inline LabelRecord MakeLabel(std::string_view data_file, const std::vector<LabelField>& fields) {
  LabelRecord rec;
  SetDataFileName(rec, data_file);
  SetFieldCount(rec, static_cast<int16_t>(fields.size()));
  for (size_t k = 0; k < fields.size(); ++k) SetField(rec, static_cast<int>(k) + 1, fields[k]);
  return rec;
}

/// The bytes of a label file holding the first `size` bytes of the record.
inline std::string LabelBytes(const LabelRecord& rec, size_t size = kLabelRecordSize) {
  return std::string(rec.image.begin(), rec.image.begin() + static_cast<long>(size));
}

}  // namespace formats::testing
