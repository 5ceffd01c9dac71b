// The LabelRecord, the label program's label file in memory: a 221-byte header and 120 field
// entries of 162 bytes. The suite reads a few fields and carries every other byte through
// unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/real48.h"

namespace formats {

constexpr size_t kLabelRecordSize = 19661;
constexpr size_t kLabelHeaderSize = 221;
constexpr size_t kLabelFieldSize = 162;
constexpr int kMaxLabelFields = 120;

// Offsets in the record.
constexpr size_t kDataFileNameOffset = 9;  // string[66]
constexpr size_t kFieldCountOffset = 76;   // signed 16-bit
// Offsets in a field entry.
constexpr size_t kMeasure1Offset = 0;
constexpr size_t kMeasure2Offset = 6;
constexpr size_t kObjectCodeOffset = 12;  // three characters, no length byte
constexpr size_t kOptionsOffset = 21;     // string[7]
constexpr size_t kDataTextOffset = 29;    // string[132]

struct LabelRecord {
  std::array<uint8_t, kLabelRecordSize> image{};
};

/// Offset of field entry i (1..120) in the record.
constexpr size_t FieldOffset(int i) { return kLabelHeaderSize + kLabelFieldSize * (i - 1); }

std::string DataFileName(const LabelRecord& rec);
/// How many of a label's first bytes DataFileNameIn needs.
constexpr size_t kDataFileNameEnd = kDataFileNameOffset + 1 + 66;
/// The data file name in a label's first bytes, for a file not read whole: empty when the
/// length byte is 0 or above 66 (not a label) or the name runs past the bytes given.
std::string_view DataFileNameIn(std::string_view head);
void SetDataFileName(LabelRecord& rec, std::string_view name);
int16_t FieldCount(const LabelRecord& rec);
/// FieldCount limited to 0..120, for walking the entries.
int FieldsInUse(const LabelRecord& rec);
std::string ObjectCode(const LabelRecord& rec, int i);
std::string Options(const LabelRecord& rec, int i);
std::string DataText(const LabelRecord& rec, int i);
/// DataText where it lies in the record, for as long as the record is not changed.
std::string_view DataTextView(const LabelRecord& rec, int i);
/// The stored length byte of DataText (the field size), not limited.
uint8_t DataTextLength(const LabelRecord& rec, int i);
void SetDataText(LabelRecord& rec, int i, std::string_view text);
Real48 Measure1(const LabelRecord& rec, int i);
Real48 Measure2(const LabelRecord& rec, int i);
// Setters for tools and tests that build a label (the programs change only DataFileName).
void SetFieldCount(LabelRecord& rec, int16_t count);
/// Stores the first three characters of code, blank-padded.
void SetObjectCode(LabelRecord& rec, int i, std::string_view code);
void SetOptions(LabelRecord& rec, int i, std::string_view options);
void SetMeasure1(LabelRecord& rec, int i, const Real48& value);
void SetMeasure2(LabelRecord& rec, int i, const Real48& value);

/// The object kind 0..62 of a three-character code ("NEW" is 62 too; unknown codes are 0).
int ObjectKindOf(std::string_view code);
/// The table of the 63 codes in kind order.
extern const std::array<const char*, 63> kObjectCodeTable;
/// The mark on each side of the serial number in a field text.
constexpr char kSerialMark = '!';
/// The serial number of a field text: between the first "!" and the next (empty when none).
std::string SerialOf(std::string_view text);
/// The same, where it lies in text.
std::string_view SerialView(std::string_view text);
/// Whether a field text holds two serial marks (the serial may be empty: "A!!B").
bool HasTwoSerialMarks(std::string_view text);
/// Whether a field text is a reference such as @NAME@: it ends with "@" and holds another "@"
/// before that one.
bool IsReference(std::string_view text);
/// Whether an option letter occurs anywhere in a field's Options (case counts).
bool HasOption(std::string_view options, char letter);
/// The digits of a UPC/EAN add-on that the options ask for: 2 ("2", tested first), 5 ("5")
/// or 0.
int AddOnDigits(std::string_view options);

}  // namespace formats
