/*
 * Checks that a label read into a LabelRecord and written back differs only in what the caller
 * changed, and that a failing write never leaves a mixture of old and new bytes. The tests put
 * files into a scratch directory, go through host::Dos for the reads and writes, and look at the
 * disk directly for the outcome. The byte count given by ReadLabelFile is handed on to
 * WriteLabelFile, which is how a short file keeps its length. Failures are checked both as a
 * return value and as the pending I/O result.
 */
#include "formats/label_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "host/testing/scratch_dir.h"

namespace formats {
namespace {

using host::testing::ReadFile;
using host::testing::ScratchDir;
using host::testing::WriteFile;

// Bytes that differ from their neighbours, so that a byte moved or zeroed shows.
std::string PatternBytes(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  uint32_t x = seed | 1;
  for (char& b : bytes) {
    x = x * 1103515245u + 12345u;
    // The result is 1..255, never 0, so a zero byte found later did not come from the pattern.
    b = static_cast<char>((x >> 16) % 255 + 1);
  }
  return bytes;
}

// Compares file contents without printing them: the sizes and the first differing offset.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  // The scan stops at the shorter size, so when one string is a prefix of the other the reported
  // offset is that size.
  size_t i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
  return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at offset " << i;
}

class LabelFileTest : public ::testing::Test {
 protected:
  // Declared before dos_, so it is made first and removed last. As the working directory it lets
  // the tests pass bare names such as SHIP.LBL.
  ScratchDir dir_{{.working_directory = true}};
  host::Dos dos_;
};

TEST_F(LabelFileTest, WriteBackChangesOnlyTheDataFileName) {
  struct Case {
    const char* what;
    size_t file_size;
    size_t bytes_read;
  };
  // 19661 is the size of the record: 221 bytes before the first entry, then 120 entries of 162
  // bytes.
  const Case cases[] = {
      {"a whole record", 19661, 19661},
      {"a short file keeps its length", 100, 100},
      {"bytes beyond the record are neither read nor written", 19700, 19661},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string original = PatternBytes(c.file_size, 7);
    // The pattern holds no zero, so the name's length byte must be cleared for DataFileName to
    // give an empty string.
    original[9] = 0;  // no data file name yet
    WriteFile(dir_.File("SHIP.LBL"), original);

    LabelRecord rec;
    size_t bytes_read = 0;
    ASSERT_EQ(ReadLabelFile(dos_, "SHIP.LBL", rec, bytes_read), LabelReadResult::kOk);
    EXPECT_EQ(bytes_read, c.bytes_read);
    for (size_t i = bytes_read; i < kLabelRecordSize; ++i) ASSERT_EQ(rec.image[i], 0) << i;
    EXPECT_EQ(DataFileName(rec), "");

    SetDataFileName(rec, "SHIP.DAT");
    ASSERT_EQ(WriteLabelFile(dos_, "SHIP.LBL", rec, bytes_read), host::ReplaceResult::kReplaced);
    EXPECT_EQ(dos_.PeekIoResult(), 0);

    // Nine bytes may change: the length byte 8 at offset 9 and the eight characters after it.
    // Pattern bytes further on in the name's space must survive, and the 19700-byte file comes
    // back cut to 19661.
    std::string expected = original.substr(0, c.bytes_read);
    std::string name = "\x08SHIP.DAT";
    expected.replace(9, name.size(), name);
    EXPECT_TRUE(SameBytes(ReadFile(dir_.File("SHIP.LBL")), expected));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1)
        << "no file left beside the label";
  }
}

TEST_F(LabelFileTest, AnUnchangedRecordWritesBackTheSameBytes) {
  std::string original = PatternBytes(19661, 3);
  WriteFile(dir_.File("A.LBL"), original);
  LabelRecord rec;
  size_t bytes_read = 0;
  ASSERT_EQ(ReadLabelFile(dos_, "A.LBL", rec, bytes_read), LabelReadResult::kOk);
  ASSERT_EQ(WriteLabelFile(dos_, "A.LBL", rec, bytes_read), host::ReplaceResult::kReplaced);
  EXPECT_TRUE(SameBytes(ReadFile(dir_.File("A.LBL")), original));
}

TEST_F(LabelFileTest, AnEmptyFileReadsAsAZeroRecord) {
  WriteFile(dir_.File("E.LBL"), "");
  LabelRecord rec;
  // Stale bytes here and a stale count below show whether the read resets both even when the file
  // supplies nothing.
  rec.image.fill(0x55);
  size_t bytes_read = 99;
  ASSERT_EQ(ReadLabelFile(dos_, "E.LBL", rec, bytes_read), LabelReadResult::kOk);
  EXPECT_EQ(bytes_read, 0u);
  EXPECT_EQ(rec.image, LabelRecord{}.image);
  EXPECT_EQ(FieldCount(rec), 0);
}

TEST_F(LabelFileTest, OpenFailuresAreLeftPendingForTheCaller) {
  LabelRecord rec;
  size_t bytes_read = 0;
  EXPECT_EQ(ReadLabelFile(dos_, "NONE.LBL", rec, bytes_read), LabelReadResult::kOpenFailed);
  // 2 is the DOS code for a file not found; 5, expected below, is access denied.
  EXPECT_EQ(dos_.IoResult(), 2);
  // Read-only for everybody, root too: the DOS machine shows it with the read-only attribute.
  WriteFile(dir_.File("RO.LBL"), PatternBytes(50, 1));
  chmod((dir_.File("RO.LBL")).c_str(), 0444);
  EXPECT_EQ(ReadLabelFile(dos_, "RO.LBL", rec, bytes_read), LabelReadResult::kOpenFailed)
      << "a label that cannot be written back counts as one that cannot be opened";
  EXPECT_EQ(dos_.IoResult(), 5);
}

TEST_F(LabelFileTest, AFailedWriteBackLeavesTheOldLabelWhole) {
  std::string original = PatternBytes(19661, 11);
  WriteFile(dir_.File("L.LBL"), original);
  chmod((dir_.File("L.LBL")).c_str(), 0640);
  LabelRecord rec;
  size_t bytes_read = 0;
  ASSERT_EQ(ReadLabelFile(dos_, "L.LBL", rec, bytes_read), LabelReadResult::kOk);
  SetDataFileName(rec, "NEW.DAT");

  // Count the file operations of one write-back, then make each of them fail in turn.
  long before = dos_.FileOperationCount();
  // This successful run supplies both the number of operations to fail and the bytes of the
  // complete new label.
  ASSERT_EQ(WriteLabelFile(dos_, "L.LBL", rec, bytes_read), host::ReplaceResult::kReplaced);
  long operations = dos_.FileOperationCount() - before;
  ASSERT_GT(operations, 0);
  std::string updated = ReadFile(dir_.File("L.LBL"));
  struct stat st;
  ASSERT_EQ(stat((dir_.File("L.LBL")).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the label keeps its permissions";

  for (long op = 1; op <= operations; ++op) {
    for (bool short_write : {false, true}) {
      SCOPED_TRACE("failing operation " + std::to_string(op));
      // An earlier run may have left the new label in place, so each run starts from the old bytes
      // again.
      WriteFile(dir_.File("L.LBL"), original);
      // A new Dos for each run, so that operations already counted by dos_ do not shift which one
      // fails.
      host::Dos dos;
      dos.SetFaultPlan(
          {.fail_at = op, .error = 101, .persistent = false, .short_write = short_write});
      EXPECT_NE(WriteLabelFile(dos, "L.LBL", rec, bytes_read), host::ReplaceResult::kReplaced);
      EXPECT_EQ(dos.IoResult(), 101) << "the first failure stays pending for the report";
      // The old label, or the whole new one when only the directory sync after the rename
      // failed; never a part of either.
      std::string now = ReadFile(dir_.File("L.LBL"));
      EXPECT_TRUE(SameBytes(now, original) || SameBytes(now, updated));
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1)
          << "the partial new file is removed";
    }
  }
}

}  // namespace
}  // namespace formats
