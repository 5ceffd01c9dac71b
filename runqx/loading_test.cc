#include "runqx/loading.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "host/dos/data_files.h"
#include "host/testing/held_run.h"
#include "runqx/testing.h"

namespace runqx {
namespace {

using formats::testing::JobBytes;
using formats::testing::LabelBytes;
using formats::testing::LabelField;
using formats::testing::MakeLabel;
using testing::RunqxTest;

class LoadingTest : public RunqxTest {
 protected:
  // Gives -1 when all three steps return, or the exit code when one of them ends the run.
  int Load(const std::string& typed = "") {
    return Run(typed, [](RunqxState& st) {
      LoadJob(st);
      LoadLabel(st);
      OpenDataFile(st);
    });
  }
  // A label whose every byte outside the fields described is a pattern, so that a change shows.
  static std::string PatternedLabel(const std::string& data_file, size_t size) {
    formats::LabelRecord rec;
    // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a shifted or
    // overwritten stretch shows. The real fields are set afterwards, over the pattern.
    for (size_t i = 0; i < rec.image.size(); ++i) rec.image[i] = static_cast<uint8_t>(i * 7 + 3);
    formats::SetDataFileName(rec, data_file);
    formats::SetFieldCount(rec, 2);
    formats::SetDataText(rec, 1, "ABCDE");
    formats::SetDataText(rec, 2, "LOT !0001!");
    return LabelBytes(rec).substr(0, size);
  }
};

TEST_F(LoadingTest, JobAndLabelAreLoadedAndTheFieldTextsEmptied) {
  Write("JOB", JobBytes("L.LBL", {"/P", "First:", "", "Third:"}, 'N', 'Y'));
  Write("L.LBL", LabelBytes(MakeLabel("OUT.DAT", {{".10", "ABCDE"}, {".10", "X"}, {"C39", "Y1"}})));
  Restart({.args = {"JOB", "/K"}});
  EXPECT_EQ(Load(), -1);
  EXPECT_EQ(st_->JobName, "JOB");
  EXPECT_EQ(st_->job.LabelFileName, "L.LBL");
  EXPECT_EQ(st_->job.PromptTable[0], "/P");
  EXPECT_EQ(st_->job.PromptTable[3], "Third:");
  EXPECT_FALSE(formats::JobOptionOn(st_->job.AskDoubleBar));
  EXPECT_TRUE(formats::JobOptionOn(st_->job.AskIncrements));
  EXPECT_EQ(st_->FieldSizes[1], 5);
  EXPECT_EQ(formats::DataText(st_->WorkLabel, 1), "");
  EXPECT_EQ(formats::DataText(st_->BaseLabel, 1), "ABCDE");
  EXPECT_EQ(formats::DataText(st_->BaseLabel, 3), "Y1");
  EXPECT_TRUE(st_->first_batch);
  EXPECT_TRUE(IsPrompted(*st_, 1));
  EXPECT_FALSE(IsPrompted(*st_, 2));
  EXPECT_FALSE(IsPrompted(*st_, 4));  // beyond the label's fields
  EXPECT_TRUE(Exists("OUT.DAT"));
  EXPECT_EQ(Transcript(), "\r\n");
}

TEST_F(LoadingTest, OptionLettersAreReadCaseBlind) {
  Write("JOB", "L.LBL\r\n0\r\nyes\r\ny\r\n");
  Write("L.LBL", LabelBytes(MakeLabel("OUT.DAT", {})));
  Restart({.args = {"JOB"}});
  EXPECT_EQ(Load(), -1);
  EXPECT_TRUE(formats::JobOptionOn(st_->job.AskDoubleBar));
  EXPECT_TRUE(formats::JobOptionOn(st_->job.AskIncrements));
}

TEST_F(LoadingTest, WithoutArgumentsTheJobNameIsAsked) {
  Write("MY JOB", JobBytes("L.LBL", {""}));
  Write("L.LBL", LabelBytes(MakeLabel("OUT.DAT", {})));
  EXPECT_EQ(Load("MY JOB\r"), -1);
  EXPECT_EQ(Transcript(), "[3]MY JOB\r\n");
  EXPECT_EQ(st_->job.LabelFileName, "L.LBL");
}

TEST_F(LoadingTest, FailuresWriteOneLineAndEndWithZero) {
  struct Case {
    const char* name;
    const char* job;  // nullptr: no job file
    bool label;
    const char* data_file;
    const char* line;
  };
  const Case cases[] = {
      {"no job", nullptr, false, "", "[4]JOB[5]\r\n"},
      {"count not a number", "L.LBL\r\n12x\r\n", false, "", "[6]JOB[5]\r\n"},
      {"count in hexadecimal", "L.LBL\r\n$2\r\n", false, "", "[6]JOB[5]\r\n"},
      {"empty count line", "L.LBL\r\n\r\nY\r\n", false, "", "[6]JOB[5]\r\n"},
      {"no label", "L.LBL\r\n0\r\n", false, "", "[7]L.LBL[5]\r\n"},
      {"no label name", "\r\n0\r\n", false, "", "[7][5]\r\n"},
      {"data file in no directory", "L.LBL\r\n0\r\n", true, "NODIR\\X.DAT",
       "[13]NODIR\\X.DAT[5]\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("JOB");
    std::filesystem::remove("L.LBL");
    if (c.job) Write("JOB", c.job);
    if (c.label) Write("L.LBL", LabelBytes(MakeLabel(c.data_file, {})));
    Restart({.args = {"JOB"}});
    EXPECT_EQ(Load(), 0);
    EXPECT_TRUE(Transcript().ends_with(c.line)) << Transcript();
    EXPECT_EQ(std::count(Transcript().begin(), Transcript().end(), '\n'), 2) << Transcript();
  }
}

// A data file name that stands for the label, the job or a file of the suite is a data file
// that cannot be created: one line, and every file as it was.
TEST_F(LoadingTest, ADataFileThatWouldDestroyTheLabelTheJobOrTheSuiteIsRefused) {
  char self[PATH_MAX] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  std::filesystem::create_directory(File("SUB"));
  std::filesystem::create_symlink("L.LBL", File("LINK"));
  Write("RUNQX.MSG", testing::NumberedCatalogueFile());
  Write("QX.EXE", "the label program");
  const std::string job = JobBytes("L.LBL", {"", "Name:"});
  std::vector<std::string> names = {
      "L.LBL",      "l.lbl",    "L.LBL.",           "LINK",      "HARD",   "SUB\\..\\L.LBL",
      "job",        "JOB..",    "C:" + File("JOB"), "runqx.msg", "QX.EXE", "qxinst.win",
      "QXINST.DAT", "QXCONFIG", "prompts.msg",      self};
  // The installation's own catalogue, though the current directory has one of its own.
  for (const std::string& dir : host::DataFileDirectories()) {
    if (std::filesystem::exists(dir + "/RUNQX.MSG")) names.push_back(dir + "/RUNQX.MSG");
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::filesystem::remove(File("HARD"));
    const std::string label = LabelBytes(MakeLabel(name, {{".10", "ABC"}}));
    Write("L.LBL", label);
    std::filesystem::create_hard_link(File("L.LBL"), File("HARD"));
    Write("JOB", job);
    Restart({.args = {"JOB"}});
    EXPECT_EQ(Load(), 0);
    EXPECT_TRUE(Transcript().ends_with("[13]" + name + "[5]\r\n")) << Transcript();
    EXPECT_EQ(Read("L.LBL"), label);
    EXPECT_EQ(Read("JOB"), job);
    EXPECT_EQ(Read("RUNQX.MSG"), testing::NumberedCatalogueFile());
    EXPECT_EQ(Read("QX.EXE"), "the label program");
    EXPECT_EQ(dos().PeekIoResult(), 0);
  }
}

// Another station runs the same job: its data file is refused as one that cannot be created,
// untouched, and its lock lasts past the close until the run ends.
TEST_F(LoadingTest, ADataFileAnotherStationHoldsIsRefusedAndLeftAsItIs) {
  Write("JOB", JobBytes("L.LBL", {"", "Name:"}));
  Write("L.LBL", LabelBytes(MakeLabel("OUT.DAT", {{".10", "ABC"}})));
  Restart({.args = {"JOB"}});
  ASSERT_EQ(Load(), -1);
  ASSERT_TRUE(dos().WriteLine(st_->DataFile, "\"##1##\""));
  ASSERT_TRUE(dos().Close(st_->DataFile));

  host::testing::Machine other(machine_.root(), {.args = {"JOB"}});
  RunqxState second(other.host());
  console::SetMessages(second.messages, testing::NumberedMessages(), console::kRunqxCatalogue);
  const host::testing::RunResult r = other.Run([&](host::Host&) {
    LoadJob(second);
    LoadLabel(second);
    OpenDataFile(second);
  });
  EXPECT_EQ(r.exit_code, 0) << "the second station went on";
  EXPECT_TRUE(r.transcript.ends_with("[13]OUT.DAT[5]\r\n")) << r.transcript;
  EXPECT_EQ(Read("OUT.DAT"), "\"##1##\"\r\n");
  st_.reset();  // the first run ends
  host::File f;
  host::FileLock lock;
  EXPECT_TRUE(other.dos().CreateTextLocked(f, "OUT.DAT", lock));
}

// Two stations at the data file question of one new label: A answers first, but is held between
// its answer and its write while B answers and stores its own name. A then stores nothing and
// goes on as if the label had named B's file from the start, which B's run holds: refused.
TEST_F(LoadingTest, TwoStationsNamingTheDataFileAtOnceGoOnWithTheNameStoredFirst) {
  const std::string label = PatternedLabel("", formats::kLabelRecordSize);
  Write("L.LBL", label);
  Write("JOB", JobBytes("L.LBL", {"", "A:"}));
  Restart({.args = {"JOB"}});
  int first_exit = 99;
  // The label's lock is the first lock of the run: held as it is about to be taken.
  host::testing::HeldRun first(1, host::FileOp::kLock);
  first.Start([&] {
    first_exit = Run(
        "ADATA.DAT\r",
        [](RunqxState& st) {
          LoadJob(st);
          LoadLabel(st);
          OpenDataFile(st);
        },
        first.plan());
  });
  ASSERT_TRUE(first.Reached(10000)) << "station A never reached the label's lock";

  host::testing::Machine other(machine_.root(), {.args = {"JOB"}});
  RunqxState second(other.host());
  console::SetMessages(second.messages, testing::NumberedMessages(), console::kRunqxCatalogue);
  other.Type("BDATA.DAT\r");
  EXPECT_EQ(other
                .Run([&](host::Host&) {
                  LoadJob(second);
                  LoadLabel(second);
                  OpenDataFile(second);
                })
                .exit_code,
            host::testing::kReturned);
  ASSERT_TRUE(first.Release());

  EXPECT_EQ(first_exit, 0);
  EXPECT_TRUE(Transcript().ends_with("[10]ADATA.DAT\r\n[13]BDATA.DAT[5]\r\n")) << Transcript();
  std::string stored = label;
  stored.replace(9, 10,
                 "\x09"
                 "BDATA.DAT");
  EXPECT_TRUE(Read("L.LBL") == stored) << "B's name, in the label's own bytes";
  EXPECT_EQ(formats::DataFileName(st_->WorkLabel), "BDATA.DAT");
  EXPECT_FALSE(Exists("ADATA.DAT"));
}

// Filling in the name is a compare-and-set on the label as it is on the disk now: the label
// saved again meanwhile (shorter, a byte changed) gets the name in its new bytes.
TEST_F(LoadingTest, TheNameIsStoredInTheLabelAsItIsNow) {
  Write("L.LBL", PatternedLabel("", formats::kLabelRecordSize));
  Write("JOB", JobBytes("L.LBL", {"", "A:"}));
  Restart({.args = {"JOB"}});
  host::testing::HeldRun station(1, host::FileOp::kLock);
  station.Start([&] {
    Run(
        "N.DAT\r",
        [](RunqxState& st) {
          LoadJob(st);
          LoadLabel(st);
        },
        station.plan());
  });
  ASSERT_TRUE(station.Reached(10000)) << "the station never reached the label's lock";
  std::string now = PatternedLabel("", 10000);
  now[5000] = 'X';
  Write("L.LBL", now);
  ASSERT_TRUE(station.Release());
  now.replace(9, 6, "\x05N.DAT");
  EXPECT_TRUE(Read("L.LBL") == now);
  EXPECT_EQ(st_->bytes_read, 10000u);
  EXPECT_EQ(formats::DataText(st_->BaseLabel, 1), "ABCDE");
}

TEST_F(LoadingTest, ALabelReadErrorIsReported) {
  Write("JOB", JobBytes("L.LBL", {""}));
  Write("L.LBL", LabelBytes(MakeLabel("OUT.DAT", {})));
  Restart({.args = {"JOB"}});
  ASSERT_EQ(Run("", LoadJob), -1);
  host::FaultPlan plan;
  plan.fail_at = dos().FileOperationCount() + 2;  // the open goes through, the read fails
  plan.error = host::kErrReadFault;
  dos().SetFaultPlan(plan);
  EXPECT_EQ(Run("", LoadLabel), 0);
  EXPECT_TRUE(Transcript().ends_with("\r\n[8]L.LBL[5]\r\n")) << Transcript();
}

TEST_F(LoadingTest, AMissingDataFileNameIsAskedUntilANewOneIsGiven) {
  const std::string before = PatternedLabel("", formats::kLabelRecordSize);
  Write("L.LBL", before);
  Write("OLD.DAT", "old");
  Write("JOB", JobBytes("L.LBL", {"", "A:", "B:"}));
  Restart({.args = {"JOB"}});
  // An existing file, an empty answer, a name in a directory that does not exist, a new name
  // longer than 66 characters (cut to 66).
  const std::string long_name(70, 'N');
  EXPECT_EQ(Run("OLD.DAT\r\rNODIR/X\r" + long_name + "\r",
                [](RunqxState& st) {
                  LoadJob(st);
                  LoadLabel(st);
                }),
            -1);
  EXPECT_EQ(Transcript(),
            "\r\n[9]\r\n[10]OLD.DAT\r\n[12]\r\n[10]\r\n[12]\r\n[10]NODIR/X\r\n[12]\r\n[10]" +
                long_name + "\r\n");
  const std::string name = long_name.substr(0, 66);
  std::string after = Read("L.LBL");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(after.substr(0, 9) == before.substr(0, 9));
  EXPECT_EQ(after.substr(9, 67), std::string(1, '\x42') + name);
  EXPECT_TRUE(after.substr(76) == before.substr(76));
  EXPECT_EQ(Read("OLD.DAT"), "old");
  EXPECT_FALSE(Exists(name)) << "the name test leaves no file";
  EXPECT_EQ(formats::DataFileName(st_->BaseLabel), name);
}

TEST_F(LoadingTest, AShortLabelIsWrittenBackToItsOwnLength) {
  const std::string before = PatternedLabel("", 5000);
  Write("L.LBL", before);
  Write("JOB", JobBytes("L.LBL", {""}));
  Restart({.args = {"JOB"}});
  EXPECT_EQ(Load("NEW.DAT\r"), -1);
  std::string after = Read("L.LBL");
  ASSERT_EQ(after.size(), 5000u);
  EXPECT_EQ(after.substr(9, 8), "\x07NEW.DAT");
  EXPECT_TRUE(after.substr(76) == before.substr(76));
  EXPECT_EQ(Read("NEW.DAT"), "");  // created by OpenDataFile
}

TEST_F(LoadingTest, ALabelThatNamesItsDataFileIsNeverWritten) {
  Write("L.LBL", PatternedLabel("OUT.DAT", formats::kLabelRecordSize));
  Write("JOB", JobBytes("L.LBL", {""}));
  struct stat st_before {};
  ASSERT_EQ(stat(File("L.LBL").c_str(), &st_before), 0);
  Restart({.args = {"JOB"}});
  EXPECT_EQ(Load(), -1);
  struct stat st_after {};
  ASSERT_EQ(stat(File("L.LBL").c_str(), &st_after), 0);
  EXPECT_EQ(st_after.st_ino, st_before.st_ino);
  EXPECT_EQ(st_after.st_mtim.tv_nsec, st_before.st_mtim.tv_nsec);
  EXPECT_EQ(st_after.st_mtim.tv_sec, st_before.st_mtim.tv_sec);
}

TEST_F(LoadingTest, AFailureAtAnyStepOfTheNameFlowNeverDamagesTheLabel) {
  // Fail each file operation after the label was read, one at a time: the label is always
  // either as it was or rewritten whole, and a failed write-back is reported with message 11
  // (a failure after the new label was renamed into place reports it too).
  const std::string before = PatternedLabel("", formats::kLabelRecordSize);
  bool reported = false;
  for (long k = 1; k <= 12; ++k) {
    SCOPED_TRACE(k);
    Write("L.LBL", before);
    Write("JOB", JobBytes("L.LBL", {""}));
    std::filesystem::remove("NEW.DAT");
    Restart({.args = {"JOB"}});
    Type("NEW.DAT\r");
    ASSERT_EQ(Run("", LoadJob), -1);
    host::FaultPlan plan;
    plan.fail_at = dos().FileOperationCount() + 2 + k;  // past the label's open and read
    plan.error = host::kErrDiskFull;
    plan.short_write = true;
    dos().SetFaultPlan(plan);
    int code = Run("", LoadLabel);
    std::string after = Read("L.LBL");
    ASSERT_EQ(after.size(), before.size());
    bool rewritten = after.substr(9, 8) == "\x07NEW.DAT";
    EXPECT_TRUE(after == before || (rewritten && after.substr(76) == before.substr(76)));
    if (Transcript().find("[11]L.LBL[5]\r\n") != std::string::npos) {
      reported = true;
      EXPECT_EQ(code, 0);
    }
    // No replacement file is ever left beside the label.
    for (const auto& e : std::filesystem::directory_iterator(machine_.root())) {
      std::string f = e.path().filename();
      EXPECT_TRUE(f == "L.LBL" || f == "JOB" || f == "NEW.DAT") << f;
    }
  }
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace runqx
