// The LabelRecord's fields at their offsets, the object code table and the serial mark.
#include "formats/label_record.h"

#include <algorithm>

#include "formats/bytes.h"

namespace formats {
namespace {

// Capacities without the length byte, so a text takes one byte more in the record: the data file
// name fills bytes 9 to 75, and the field count follows at 76.
constexpr size_t kDataFileNameMax = 66;
constexpr size_t kOptionsMax = 7;
constexpr size_t kDataTextMax = 132;
constexpr size_t kObjectCodeLength = 3;

// Entries outside 1..120 read as empty and are never written: a bad index must not reach
// outside the record.
bool ValidEntry(int i) { return i >= 1 && i <= kMaxLabelFields; }

}  // namespace

// The position of a code is its object kind, so the order must not change. Each code has exactly
// three characters, since ObjectKindOf compares three without looking for an end.
const std::array<const char*, 63> kObjectCodeTable = {
    "   ", "HZL", "VTL", "UNV", "TMR", "FT1", "FT2", "FT3", "FT4", "FT5", "FT6", "FT7", "FT8",
    "FT9", ".05", ".10", ".15", ".20", ".2T", ".30", ".3T", ".06", ".50", ".5T", ".75", ".7T",
    "1.0", "1.T", "1.5", "15T", "2.0", "2.T", "3.0", "3.T", "PIC", "CON", "EXP", "C39", "C43",
    "F39", "I25", "UPS", "I10", "COD", "MSI", "M10", "M11", "C11", "C12", "128", "U28", "UPA",
    "UPE", "UE1", "EN8", "E13", "ZIP", "NOT", "HED", "DUM", "SET", "IMG", "new"};

std::string DataFileName(const LabelRecord& rec) {
  return GetText(rec.image.data(), kDataFileNameOffset, kDataFileNameMax);
}

std::string_view DataFileNameIn(std::string_view head) {
  // The header writes the 66 out as a number; this stops the build if it and kDataFileNameMax
  // drift apart.
  static_assert(kDataFileNameEnd == kDataFileNameOffset + 1 + kDataFileNameMax);
  // The length byte at offset 9 must be there before it is read, so at least 10 bytes are needed.
  if (head.size() <= kDataFileNameOffset) return {};
  // Goes through unsigned char because a char may be signed: a byte of 200 would turn negative and
  // then into a huge size_t.
  const size_t length = static_cast<unsigned char>(head[kDataFileNameOffset]);
  // A name of 8 characters needs 9 + 1 + 8 = 18 bytes; with 17 it is cut short and the result is
  // empty. DataFileName differs for a length byte above 66: it takes it as 66.
  if (length == 0 || length > kDataFileNameMax || head.size() < kDataFileNameOffset + 1 + length) {
    return {};
  }
  return head.substr(kDataFileNameOffset + 1, length);
}

// After a shorter name the tail of the old one stays in the record, behind the length where
// DataFileName does not look.
void SetDataFileName(LabelRecord& rec, std::string_view name) {
  PutText(rec.image.data(), kDataFileNameOffset, kDataFileNameMax, name);
}

int16_t FieldCount(const LabelRecord& rec) { return GetI16(rec.image.data(), kFieldCountOffset); }

// A stored 32767 gives 120 and -1 gives 0, so a loop from 1 to the result meets valid entries
// only.
int FieldsInUse(const LabelRecord& rec) {
  return std::clamp<int>(FieldCount(rec), 0, kMaxLabelFields);
}

std::string ObjectCode(const LabelRecord& rec, int i) {
  if (!ValidEntry(i)) return {};
  // For entry 2 this is 221 + 162 + 12 = 395. The three characters are returned with their blanks,
  // so a short code reads as "I2 ".
  const auto* at = rec.image.data() + FieldOffset(i) + kObjectCodeOffset;
  return std::string(reinterpret_cast<const char*>(at), kObjectCodeLength);
}

std::string Options(const LabelRecord& rec, int i) {
  if (!ValidEntry(i)) return {};
  return GetText(rec.image.data(), FieldOffset(i) + kOptionsOffset, kOptionsMax);
}

// Copies the text, so the result may be kept after the record changes, unlike the view.
std::string DataText(const LabelRecord& rec, int i) { return std::string(DataTextView(rec, i)); }

std::string_view DataTextView(const LabelRecord& rec, int i) {
  if (!ValidEntry(i)) return {};
  return TextView(rec.image.data(), FieldOffset(i) + kDataTextOffset, kDataTextMax);
}

// Can be as high as 255 while DataText stops at 132 characters, so it must not be used to index
// the text.
uint8_t DataTextLength(const LabelRecord& rec, int i) {
  if (!ValidEntry(i)) return 0;
  return rec.image[FieldOffset(i) + kDataTextOffset];
}

void SetDataText(LabelRecord& rec, int i, std::string_view text) {
  if (!ValidEntry(i)) return;
  PutText(rec.image.data(), FieldOffset(i) + kDataTextOffset, kDataTextMax, text);
}

Real48 Measure1(const LabelRecord& rec, int i) {
  if (!ValidEntry(i)) return {};
  return Real48At(rec.image.data(), FieldOffset(i) + kMeasure1Offset);
}

Real48 Measure2(const LabelRecord& rec, int i) {
  if (!ValidEntry(i)) return {};
  return Real48At(rec.image.data(), FieldOffset(i) + kMeasure2Offset);
}

void SetFieldCount(LabelRecord& rec, int16_t count) {
  PutI16(rec.image.data(), kFieldCountOffset, count);
}

void SetObjectCode(LabelRecord& rec, int i, std::string_view code) {
  if (!ValidEntry(i)) return;
  // Cut first and then padded, so three bytes are written in every case and nothing of a longer
  // old code remains.
  std::string padded(code.substr(0, kObjectCodeLength));
  padded.resize(kObjectCodeLength, ' ');
  std::copy(padded.begin(), padded.end(), rec.image.begin() + FieldOffset(i) + kObjectCodeOffset);
}

void SetOptions(LabelRecord& rec, int i, std::string_view options) {
  if (!ValidEntry(i)) return;
  PutText(rec.image.data(), FieldOffset(i) + kOptionsOffset, kOptionsMax, options);
}

void SetMeasure1(LabelRecord& rec, int i, const Real48& value) {
  if (!ValidEntry(i)) return;
  PutReal48(rec.image.data(), FieldOffset(i) + kMeasure1Offset, value);
}

void SetMeasure2(LabelRecord& rec, int i, const Real48& value) {
  if (!ValidEntry(i)) return;
  PutReal48(rec.image.data(), FieldOffset(i) + kMeasure2Offset, value);
}

int ObjectKindOf(std::string_view code) {
  constexpr size_t kCodeLength = 3;  // every code of the table
  if (code.size() != kCodeLength) return 0;
  // The table spells kind 62 "new" and the comparison minds case, so the capitals need their own
  // test.
  if (code == "NEW") return 62;
  for (size_t kind = 0; kind < kObjectCodeTable.size(); ++kind) {
    if (code == std::string_view(kObjectCodeTable[kind], kCodeLength))
      return static_cast<int>(kind);
  }
  // Kind 0 is also the blank code, so the result alone does not tell an unknown code from a blank
  // one.
  return 0;
}

std::string SerialOf(std::string_view text) { return std::string(SerialView(text)); }

std::string_view SerialView(std::string_view text) {
  size_t first = text.find(kSerialMark);
  if (first == std::string_view::npos) return {};
  // Searching starts after the first mark, or that mark would be found again. In "!A!B!C!" the
  // marks found are at 0 and 2, which gives "A"; later marks play no part.
  size_t second = text.find(kSerialMark, first + 1);
  if (second == std::string_view::npos) return {};
  return text.substr(first + 1, second - first - 1);
}

// Tells apart what SerialView cannot: it is empty both for "!12", with one mark, and for "A!!B",
// with nothing between two.
bool HasTwoSerialMarks(std::string_view text) {
  size_t first = text.find(kSerialMark);
  return first != std::string_view::npos &&
         text.find(kSerialMark, first + 1) != std::string_view::npos;
}

bool IsReference(std::string_view text) {
  // The size test comes first because back() on an empty view is undefined. The last character is
  // left out of the search so that the closing "@" does not count twice: "NAME@" is no reference,
  // "@@" is one.
  return text.size() >= 2 && text.back() == '@' &&
         text.substr(0, text.size() - 1).find('@') != std::string_view::npos;
}

bool HasOption(std::string_view options, char letter) {
  return options.find(letter) != std::string_view::npos;
}

int AddOnDigits(std::string_view options) {
  // When both digits occur, the order of these tests decides and not their place in the text: "52"
  // gives 2.
  if (HasOption(options, '2')) return 2;
  if (HasOption(options, '5')) return 5;
  return 0;
}

}  // namespace formats
