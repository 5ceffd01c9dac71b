/*
 * Checks the label record's accessors against literal byte positions and small tables of cases.
 * Some tests put raw bytes into the image and read them through the getters, others call setters
 * and look at which bytes changed, so a shifted offset shows even if getter and setter agree with
 * each other. The remaining ones give plain texts to the functions that need no record, such as
 * those for object kinds, serial marks, references and options. Each test makes its own data and
 * no file is touched.
 */
#include "formats/label_record.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace formats {
namespace {

TEST(LabelRecordTest, FieldsAreReadAtTheirOffsets) {
  LabelRecord rec;
  auto& b = rec.image;
  const std::string name = "SHIP.DAT";
  b[9] = static_cast<uint8_t>(name.size());
  std::copy(name.begin(), name.end(), b.begin() + 10);
  // The low byte comes first: 02 00 is 2.
  b[76] = 0x02;  // FieldCount 2
  b[77] = 0x00;
  // Entry 2 starts at 383. The number is written out rather than taken from FieldOffset, so that
  // an error there cannot hide itself.
  size_t f2 = 221 + 162;  // entry 2
  // The first byte of the six is the exponent. With the other five at 0 the value is 2 to the
  // power of (byte - 0x81), so 0x81 gives 1.0 and 0x80 gives 0.5.
  b[f2 + 0] = 0x81;       // Measure1 1.0
  b[f2 + 6] = 0x80;       // Measure2 0.5
  b[f2 + 12] = 'C';
  b[f2 + 13] = '3';
  b[f2 + 14] = '9';
  b[f2 + 21] = 1;
  b[f2 + 22] = '2';
  b[f2 + 29] = 3;
  b[f2 + 30] = 'A';
  b[f2 + 31] = '!';
  b[f2 + 32] = 'B';
  EXPECT_EQ(DataFileName(rec), "SHIP.DAT");
  EXPECT_EQ(FieldCount(rec), 2);
  EXPECT_EQ(ObjectCode(rec, 2), "C39");
  EXPECT_EQ(Options(rec, 2), "2");
  EXPECT_EQ(DataText(rec, 2), "A!B");
  EXPECT_EQ(DataTextLength(rec, 2), 3);
  EXPECT_EQ(Real48ToDouble(Measure1(rec, 2)), 1.0);
  EXPECT_EQ(Real48ToDouble(Measure2(rec, 2)), 0.5);
  // Entry 120 starts at 221 + 162 * 119 = 19499 and ends at 19661, exactly the end of the record.
  EXPECT_EQ(FieldOffset(120) + 162, kLabelRecordSize);
}

TEST(LabelRecordTest, SettersTouchOnlyTheirBytes) {
  LabelRecord rec;
  // A filling other than 0 reveals a setter that clears bytes behind its text.
  rec.image.fill(0xA5);
  LabelRecord before = rec;
  SetDataFileName(rec, "X.DAT");
  SetDataText(rec, 120, "LAST");
  SetObjectCode(rec, 1, "I2");
  for (size_t i = 0; i < kLabelRecordSize; ++i) {
    // The length byte and the five characters of "X.DAT". The text below likewise has one byte
    // plus four, while the code has no length byte but all three bytes change, since "I2" is
    // padded with a blank.
    bool name = i >= 9 && i < 9 + 1 + 5;
    bool text = i >= FieldOffset(120) + 29 && i < FieldOffset(120) + 29 + 1 + 4;
    bool code = i >= FieldOffset(1) + 12 && i < FieldOffset(1) + 15;
    if (!name && !text && !code) {
      // ASSERT ends the test at the first wrong byte instead of reporting thousands.
      ASSERT_EQ(rec.image[i], before.image[i]) << "byte " << i;
    }
  }
  EXPECT_EQ(ObjectCode(rec, 1), "I2 ");
  EXPECT_EQ(DataText(rec, 120), "LAST");
}

TEST(LabelRecordTest, EntriesOutsideTheRecordAreNeverTouched) {
  LabelRecord rec;
  // Entry 121 would begin at 19661, just past the image, and entry 0 at 59, inside the header.
  // Comparing the whole image with an empty one shows that neither was written.
  SetDataText(rec, 121, "X");
  SetDataText(rec, 0, "X");
  EXPECT_EQ(rec.image, LabelRecord{}.image);
  EXPECT_EQ(DataText(rec, 121), "");
  EXPECT_EQ(ObjectCode(rec, -1), "");
}

TEST(LabelRecordTest, FieldsInUseLimitsTheCount) {
  struct Case {
    int16_t count;
    int in_use;
  };
  for (Case c : {Case{0, 0}, Case{7, 7}, Case{120, 120}, Case{121, 120}, Case{32767, 120},
                 Case{-1, 0}, Case{-32768, 0}}) {
    LabelRecord rec;
    SetFieldCount(rec, c.count);
    // The stored count must come back unchanged, negative values included; only FieldsInUse limits
    // it.
    EXPECT_EQ(FieldCount(rec), c.count);
    EXPECT_EQ(FieldsInUse(rec), c.in_use) << c.count;
  }
}

TEST(LabelRecordTest, ObjectKindIsTheIndexInTheTable) {
  struct Case {
    const char* code;
    int kind;
  };
  // "NEW" and "new" are the one pair that differs in case and still gives the same kind; "c39" is
  // unknown.
  for (Case c : {Case{".5T", 23}, Case{"NEW", 62}, Case{"new", 62}, Case{"XYZ", 0}, Case{"   ", 0},
                 Case{"HZL", 1}, Case{"C39", 37}, Case{"c39", 0}, Case{"E13", 55}, Case{"IMG", 61},
                 Case{"", 0}}) {
    EXPECT_EQ(ObjectKindOf(c.code), c.kind) << "'" << c.code << "'";
  }
  // Also shows that no code occurs twice, for the second would come back with the index of the
  // first.
  for (size_t kind = 0; kind < kObjectCodeTable.size(); ++kind) {
    EXPECT_EQ(ObjectKindOf(kObjectCodeTable[kind]), static_cast<int>(kind));
  }
}

TEST(LabelRecordTest, SerialIsBetweenTheFirstTwoMarks) {
  struct Case {
    const char* text;
    const char* serial;
  };
  // "!12" lacks a second mark and "A!!B" has nothing between its two; both give an empty serial.
  for (Case c : {Case{"LOT !0001!", "0001"}, Case{"!12", ""}, Case{"A!!B", ""}, Case{"NO MARK", ""},
                 Case{"!A!B!C!", "A"}, Case{"", ""}}) {
    EXPECT_EQ(SerialOf(c.text), c.serial) << c.text;
  }
}

TEST(LabelRecordTest, TextConventions) {
  struct Case {
    const char* text;
    bool reference, two_marks;
  };
  // "A@B@" shows that the first "@" may stand anywhere before the last character, and "@X@ " that
  // a trailing blank is enough to make a text no reference.
  for (Case c : {Case{"@NAME@", true, false}, Case{"A@B@", true, false}, Case{"@@", true, false},
                 Case{"@", false, false}, Case{"NAME@", false, false}, Case{"@NAME", false, false},
                 Case{"", false, false}, Case{"@X@ ", false, false}, Case{"A!!B", false, true},
                 Case{"LOT !0001!", false, true}, Case{"!12", false, false}}) {
    EXPECT_EQ(IsReference(c.text), c.reference) << c.text;
    EXPECT_EQ(HasTwoSerialMarks(c.text), c.two_marks) << c.text;
  }
}

TEST(LabelRecordTest, OptionLetters) {
  struct Case {
    const char* options;
    int add_on;
    bool d;
  };
  // "XD5" has its letter and digit away from the start, and "d" shows that case matters.
  for (Case c : {Case{"", 0, false}, Case{"2", 2, false}, Case{"5", 5, false}, Case{"52", 2, false},
                 Case{"XD5", 5, true}, Case{"d", 0, false}}) {
    EXPECT_EQ(AddOnDigits(c.options), c.add_on) << c.options;
    EXPECT_EQ(HasOption(c.options, 'D'), c.d) << c.options;
  }
}

TEST(LabelRecordTest, DataFileNameInALabelsFirstBytes) {
  // head: the label's first bytes as read, the length byte at 9.
  auto head = [](size_t length_byte, const std::string& name, size_t size) {
    // Nine filler bytes put the length byte at offset 9. The resize then pads with blanks or cuts
    // to the wanted size, so a length byte can promise more than the head holds.
    std::string h(9, 'x');
    h += static_cast<char>(length_byte);
    h += name;
    h.resize(size, ' ');
    return h;
  };
  const std::string name66(66, 'N');
  const struct {
    std::string head;
    std::string_view want;
  } cases[] = {
      {head(8, "SHIP.DAT", kDataFileNameEnd), "SHIP.DAT"},
      {head(66, name66, kDataFileNameEnd), name66},
      {head(8, "SHIP.DAT  ", 18), "SHIP.DAT"},  // ends where the name ends
      {head(3, "A  ", 13), "A  "},              // trailing blanks are the caller's
      {head(0, "SHIP.DAT", kDataFileNameEnd), ""},
      {head(67, name66 + "N", kDataFileNameEnd + 1), ""},  // not a label
      {head(255, name66, kDataFileNameEnd), ""},
      {head(8, "SHIP.DA", 17), ""},  // cut short
      {std::string(9, 'x'), ""},     // no length byte
      {"", ""},
  };
  for (const auto& c : cases) {
    // The message shows -1 for a head too short to have a length byte.
    EXPECT_EQ(DataFileNameIn(c.head), c.want)
        << "length byte " << (c.head.size() > 9 ? int(uint8_t(c.head[9])) : -1);
  }
  // 9 + 1 + 66: the name ends where the field count begins.
  EXPECT_EQ(kDataFileNameEnd, 76u);
}

}  // namespace
}  // namespace formats
