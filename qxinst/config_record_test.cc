/*
 * Checks how QXCONFIG is loaded, converted and saved, comparing whole records byte for byte where
 * possible so that a stray change at any offset shows. Conversion is tested directly on records
 * built in memory, the rest through files in the scripted machine's directory. Load does not fill
 * WorkingColours, so the tests set it themselves before a Save. The last tests make chosen file
 * operations fail and check both the exit code and what is left on disk.
 */
#include "qxinst/config_record.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "formats/bytes.h"
#include "formats/real48.h"
#include "qxinst/testing.h"

namespace qxinst {
namespace {

using testing::Bytes;
using testing::QxinstTest;
using testing::ValidRecord;

class ConfigTest : public QxinstTest {
 protected:
  // Run gives -1 when the function returns normally and the exit code when a fatal report ends the
  // program.
  int Load() { return Run(LoadConfig); }
  int Save() { return Run(SaveConfig); }
};

// Starts from zeros and lays the given pieces over them, so an offset that no piece covers is
// expected to be zero.
ConfigRecord Expected(std::initializer_list<std::pair<size_t, std::vector<uint8_t>>> parts) {
  ConfigRecord r{};
  for (const auto& [offset, bytes] : parts)
    std::copy(bytes.begin(), bytes.end(), r.begin() + offset);
  return r;
}

TEST_F(ConfigTest, NoFileOnAColourDisplaySavesTheDefaultRecord) {
  ASSERT_EQ(Load(), -1);
  EXPECT_FALSE(st_->MonoDisplay);
  EXPECT_TRUE(st_->SnowCheck);
  EXPECT_EQ(st_->InitialColours, kColourDisplayTable);
  st_->WorkingColours = st_->InitialColours;
  // Differs from InitialColours in one attribute, which proves that Save takes the colours from
  // WorkingColours.
  SlotAttr(st_->WorkingColours, 3) = 0x4E;
  ASSERT_EQ(Save(), -1);
  ColourTable saved = kColourDisplayTable;
  SlotAttr(saved, 3) = 0x4E;
  // The twelve bytes at 187 are two 16-bit zeros, the code pair 1, 1 at 191 and 192, and three
  // 16-bit ones, low byte first. The six bytes at 3 are the real 1.0.
  const ConfigRecord want = Expected({{0, {2, 'U', '2'}},
                                      {3, {0x81, 0, 0, 0, 0, 0}},
                                      {187, {0, 0, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0}},
                                      {293, {1}},
                                      {294, std::vector<uint8_t>(saved.begin(), saved.end())}});
  EXPECT_EQ(Read("QXCONFIG"), Bytes(want));
}

TEST_F(ConfigTest, NoFileOnAMonochromeDisplayUsesTheMonochromeTable) {
  // Video mode 7 is the monochrome text mode; with no file to read, the display alone decides the
  // table and the snow check.
  Restart({.video_mode = 7});
  ASSERT_EQ(Load(), -1);
  EXPECT_TRUE(st_->MonoDisplay);
  EXPECT_FALSE(st_->SnowCheck);
  EXPECT_EQ(st_->InitialColours, kMonoDisplayTable);
  st_->WorkingColours = st_->InitialColours;
  ASSERT_EQ(Save(), -1);
  const std::string saved = Read("QXCONFIG");
  ASSERT_EQ(saved.size(), kConfigSize);
  EXPECT_EQ(saved[293], 0);
  EXPECT_EQ(saved.substr(294, 32), std::string(kMonoDisplayTable.begin(), kMonoDisplayTable.end()));
}

TEST_F(ConfigTest, ValidRecordIsKeptAndWrittenBackChangedOnlyInSnowCheckAndColours) {
  // Unlike both built-in tables, in a code as well as in attributes, so a load that fell back to a
  // default table would be noticed.
  ColourTable own = kColourDisplayTable;
  SlotAttr(own, 7) = 0x2E;
  SlotCode(own, 9) = 0x44;
  SlotAttr(own, 9) = 0x5A;
  // In the last case the stored flag is 1 but a monochrome display ignores it, so the save writes
  // 0 over it.
  struct Case {
    int video_mode;
    uint8_t snow;
    bool snow_after_load;
  } cases[] = {{3, 0, false}, {3, 1, true}, {7, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.video_mode * 10 + c.snow);
    Restart({.video_mode = c.video_mode});
    const ConfigRecord stored = ValidRecord(c.snow, own);
    Write("QXCONFIG", Bytes(stored));
    ASSERT_EQ(Load(), -1);
    EXPECT_EQ(st_->SnowCheck, c.snow_after_load);
    EXPECT_EQ(st_->InitialColours, own);  // a monochrome display too: the record's own table
    st_->WorkingColours = kColourDisplayTable;
    ASSERT_EQ(Save(), -1);
    // Built from the stored record, so the comparison also covers the bytes qxinst has no business
    // changing.
    ConfigRecord want = stored;
    want[293] = c.snow_after_load ? 1 : 0;
    std::copy(kColourDisplayTable.begin(), kColourDisplayTable.end(), want.begin() + 294);
    EXPECT_EQ(Read("QXCONFIG"), Bytes(want));
  }
}

// An old-layout record: drive and directory strings, then the six reals at 29..59.
ConfigRecord OldRecord(const std::string& drive, const std::string& dir,
                       std::array<double, 6> reals) {
  ConfigRecord r;
  // A pattern that is not zero at the offsets later checked for zero, so old bytes carried into
  // the converted record would show.
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(0xA5 ^ i);
  formats::PutText(r.data(), 0, 1, drive);
  formats::PutText(r.data(), 2, 26, dir);
  for (size_t k = 0; k < reals.size(); ++k) {
    // Each real takes six bytes, so the k-th starts at 29 + 6 * k: 29, 35, 41, 47, 53 and 59.
    formats::PutReal48(r.data(), 29 + 6 * k, formats::DoubleToReal48(reals[k]));
  }
  return r;
}

TEST(ConvertOldRecord, PathCodePairAndSettings) {
  // Halves round away from zero: code 2.5 becomes 3 and picks the pair 3, 2, and -2.5 becomes -3.
  // The reals at 29 and 35 change places, going to 189 and 187. Settings keep their low 16 bits,
  // so 65537 is stored as 1, and the last one is raised by one after rounding, so 4.5 ends as 6.
  struct Case {
    std::string tag_drive;
    std::array<double, 6> reals;  // at 29, 35, 41, 47, 53, 59
    std::string path;
    int16_t at187, at189;
    uint8_t first, second;
    int16_t at193, at195, at197;
  } cases[] = {
      {"D", {7, 300, 0, 2, 3, 0}, "D:\\LABELS", 300, 7, 1, 1, 2, 3, 1},
      {"", {0, 0, 2.5, 0, 0, 4.5}, "\\LABELS", 0, 0, 3, 2, 0, 0, 6},
      {" ", {-2.5, 0.49, 9, -1, 65537, 59}, "\\LABELS", 0, -3, 1, 7, -1, 1, 60},
      {"C", {0, 0, 7, 0, 0, 0}, "C:\\LABELS", 0, 0, 4, 2, 0, 0, 1},
      {"E", {0, 0, 12, 0, 0, 0}, "E:\\LABELS", 0, 0, 1, 1, 0, 0, 1},  // no such old code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " code " + std::to_string(c.reals[2]));
    const std::optional<ConfigRecord> r =
        ConvertOldRecord(OldRecord(c.tag_drive, "\\LABELS", c.reals));
    ASSERT_TRUE(r);
    EXPECT_TRUE(IsCurrentRecord(*r));
    EXPECT_EQ(formats::Real48ToDouble(formats::Real48At(r->data(), 3)), 1.0);
    EXPECT_EQ(formats::GetText(r->data(), 9, 80), c.path);
    // Offset 9 holds the path's length byte and the text starts at 10, so this is the first byte
    // behind it.
    EXPECT_EQ((*r)[9 + 1 + c.path.size()], 0) << "bytes after the path are zero";
    EXPECT_EQ(formats::GetI16(r->data(), 187), c.at187);
    EXPECT_EQ(formats::GetI16(r->data(), 189), c.at189);
    EXPECT_EQ((*r)[191], c.first);
    EXPECT_EQ((*r)[192], c.second);
    EXPECT_EQ(formats::GetI16(r->data(), 193), c.at193);
    EXPECT_EQ(formats::GetI16(r->data(), 195), c.at195);
    EXPECT_EQ(formats::GetI16(r->data(), 197), c.at197);
    // Everything qxinst does not set is zero (the old bytes are gone).
    for (size_t i : {8, 90, 150, 186, 199, 250, 292, 293, 300, 325, 326, 406}) {
      EXPECT_EQ((*r)[i], 0) << "offset " << i;
    }
  }
}

TEST(ConvertOldRecord, LongDirectoryAndNumbersTooLarge) {
  // Fills the old directory field to its last byte, the longest text that OldRecord can store
  // there.
  const std::string dir(26, 'X');
  std::optional<ConfigRecord> r = ConvertOldRecord(OldRecord("D", dir, {0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(r);
  EXPECT_EQ(formats::GetText(r->data(), 9, 80), "D:" + dir);
  // 3e9 is above 2147483647, the largest 32-bit integer, so one such number rejects the whole
  // record.
  EXPECT_FALSE(ConvertOldRecord(OldRecord("D", "", {0, 0, 0, 3e9, 0, 0})));
}

TEST(ConvertOldRecord, StringsAreAsLongAsTheirLengthBytesSay) {
  // A current record with a lower-case tag: the drive string's length byte is the tag's 2, and
  // the directory's is the tag's "2" (50), so both reach past their fields into the record.
  ConfigRecord lower = ValidRecord(1, kColourDisplayTable);
  lower[1] = 'u';
  // Zeroes the six reals at 29 to 64, so that they round to 0 whatever ValidRecord put there. It
  // must come before the conversion and the expected text, since the 50 characters from offset 3
  // run into this range.
  std::fill(lower.begin() + 29, lower.begin() + 65, 0);
  std::optional<ConfigRecord> r = ConvertOldRecord(lower);
  ASSERT_TRUE(r);
  EXPECT_EQ(formats::GetText(r->data(), 9, 80),
            "u2:" + std::string(lower.begin() + 3, lower.begin() + 3 + 50));

  // A directory longer than the new path keeps its first characters.
  ConfigRecord old = OldRecord("D", "", {0, 0, 0, 0, 0, 0});
  // Only the length byte is changed, so the text read is 200 bytes of the record. "D:" takes two
  // of the new path's 80 characters, which leaves room for 78.
  old[2] = 200;
  r = ConvertOldRecord(old);
  ASSERT_TRUE(r);
  EXPECT_EQ(formats::GetText(r->data(), 9, 80),
            "D:" + std::string(old.begin() + 3, old.begin() + 3 + 78));
}

TEST_F(ConfigTest, OldRecordAndLowerCaseTagAreConverted) {
  ConfigRecord old = OldRecord("D", "\\LABELS", {1, 2, 2.5, 4, 5, 4.5});
  Write("QXCONFIG", Bytes(old));
  ASSERT_EQ(Load(), -1);
  EXPECT_TRUE(st_->SnowCheck);
  EXPECT_EQ(st_->InitialColours, kColourDisplayTable);
  EXPECT_EQ(st_->config, *ConvertOldRecord(old));

  // Snow flag 0 and the monochrome table both differ from what a colour display gets by default,
  // so taking either from the old record would fail the checks below.
  ConfigRecord lower = ValidRecord(0, kMonoDisplayTable);
  lower[1] = 'u';
  std::fill(lower.begin() + 29, lower.begin() + 65, 0);  // old reals of 0
  Write("QXCONFIG", Bytes(lower));
  Restart();
  ASSERT_EQ(Load(), -1);
  EXPECT_TRUE(st_->SnowCheck) << "the converted record's byte 293 is not taken";
  EXPECT_EQ(st_->InitialColours, kColourDisplayTable);
  EXPECT_EQ(formats::GetText(st_->config.data(), 0, 2), "U2");
}

TEST_F(ConfigTest, ShortFileOrUnfittingNumberIsFatal) {
  // At 406 bytes the file ends before the record does, and the read fails with error 100 instead
  // of loading a part of it.
  Write("QXCONFIG", Bytes(ValidRecord(1, kColourDisplayTable)).substr(0, 406));
  EXPECT_EQ(Load(), 100);
  EXPECT_TRUE(Shown("Runtime error 100 at LoadConfig."));
  ClearTranscript();
  // The real at 59 is below the 32-bit range, so ConvertOldRecord returns nullopt and LoadConfig
  // reports 207 itself.
  Write("QXCONFIG", Bytes(OldRecord("D", "", {0, 0, 0, 0, 0, -1e12})));
  EXPECT_EQ(Load(), 207);
  EXPECT_TRUE(Shown("Runtime error 207 at LoadConfig."));
}

TEST_F(ConfigTest, FileThatIsThereButFailsToOpenIsFatalNotReplacedByDefaults) {
  const std::string old = Bytes(ValidRecord(1, kMonoDisplayTable));
  Write("QXCONFIG", old);
  // None of these is a file-not-found or path-not-found error, the two that LoadConfig answers
  // with defaults.
  for (int error : {host::kErrAccessDenied, host::kErrReadFault, host::kErrTooManyOpenFiles}) {
    SCOPED_TRACE(error);
    Restart();
    dos().SetFaultPlan(host::FaultPlan::FailCall(1, error, host::FileOp::kOpen));
    EXPECT_EQ(Load(), error);
    EXPECT_TRUE(Shown("Runtime error " + std::to_string(error) + " at LoadConfig."));
  }
  // Read once after all three failures, as none of them may have touched the file.
  EXPECT_EQ(Read("QXCONFIG"), old);
}

TEST_F(ConfigTest, FileThatCannotBeCreatedIsReportedAndKept) {
  // The report is put together from two texts with the file name between them, so the spaces at
  // the inner ends belong to the messages.
  st_->messages.texts = {"", "YN", "", "", "Cannot create ", " here.", "Not saved.",
                         "", "",   "", ""};
  st_->messages.program.limit = 10;
  const std::string old = Bytes(ValidRecord(1, kColourDisplayTable));
  Write("QXCONFIG", old);
  host::FaultPlan plan;
  // The first file operation of a save is the create, so nothing has been written when it fails,
  // and Save reports it and returns normally.
  plan.fail_at = 1;
  plan.error = host::kErrAccessDenied;
  dos().SetFaultPlan(plan);
  EXPECT_EQ(Save(), -1);
  EXPECT_EQ(Chars(24, 1, 28), "Cannot create QXCONFIG here.");
  EXPECT_EQ(Chars(25, 1, 10), "Not saved.");
  EXPECT_EQ(Read("QXCONFIG"), old);
}

TEST_F(ConfigTest, FailingWriteIsFatalAndLeavesTheOldFileWhole) {
  const std::string old = Bytes(ValidRecord(1, kColourDisplayTable));
  for (long op = 2; op <= 6; ++op) {  // the write, then each step of the commit
    SCOPED_TRACE(op);
    // Written again for each step, as a failure after the rename leaves the new record in its
    // place.
    Write("QXCONFIG", old);
    Restart();
    host::FaultPlan plan;
    plan.fail_at = op;
    plan.short_write = true;
    dos().SetFaultPlan(plan);
    // The monochrome colours tell the new file from the old one, which holds the colour table.
    st_->WorkingColours = kMonoDisplayTable;
    const int code = Save();
    if (code == -1) continue;  // past the last step
    EXPECT_EQ(code, host::kErrDiskFull);
    EXPECT_TRUE(Shown("Runtime error 101 at SaveConfig."));
    // Up to the rename the old file stays; after it, the new one is there whole.
    const std::string now = Read("QXCONFIG");
    EXPECT_TRUE(now == old || (now.size() == kConfigSize &&
                               now.substr(294, 32) == std::string(kMonoDisplayTable.begin(),
                                                                  kMonoDisplayTable.end())));
    // The old or new QXCONFIG must be the only entry, so a temporary file that outlived the
    // failure would raise the count to 2.
    size_t files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(machine_.root())) ++files;
    EXPECT_EQ(files, 1u) << "no half-written file is left behind";
  }
}

}  // namespace
}  // namespace qxinst
