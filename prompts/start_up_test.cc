#include "prompts/start_up.h"

#include <sys/stat.h>

#include "host/testing/held_run.h"
#include "prompts/testing.h"

namespace prompts {
namespace {

using formats::testing::MakeLabel;
using testing::PromptsTest;

class StartUpTest : public PromptsTest {};

TEST_F(StartUpTest, EditSwitchAnywhereSkipsTheLabel) {
  struct Case {
    std::vector<std::string> args;
    bool edit;
  };
  const Case cases[] = {
      {{"/e"}, true},
      {{"/E"}, true},
      {{"T:L.LBL", "/e"}, true},
      {{"T:L.LBL", "T:J", "/E"}, true},
      {{"T:L.LBL", "T:J", "more", "/e"}, true},
      {{"T:L.LBL", "/ex"}, false},
      {{"T:L.LBL", "-e"}, false},
      {{"T:L.LBL", "/"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    WriteLabel("L.LBL", MakeLabel("", {{"C39", "A"}}));  // no data file: it would be asked for
    Restart({.args = c.args});
    EXPECT_EQ(Run("D.DAT\r", StartUp), -1);
    EXPECT_EQ(st_->EditMode, c.edit);
    EXPECT_EQ(Shown("[6]"), !c.edit);
    if (c.edit) {
      EXPECT_EQ(st_->Label.image, formats::LabelRecord{}.image);
      EXPECT_EQ(st_->job.LabelFileName, "");
    } else {
      EXPECT_EQ(st_->job.LabelFileName, "T:L.LBL");
    }
  }
}

TEST_F(StartUpTest, SwitchLookalikeAsFirstArgumentIsTheLabelName) {
  Restart({.args = {"/Edit"}});
  EXPECT_EQ(Run("", StartUp), 0);
  EXPECT_EQ(Transcript(), "\r\n[3]/Edit[4]\r\n");
}

TEST_F(StartUpTest, LabelNameAskedUntilOneIsTyped) {
  WriteLabel("L.LBL", MakeLabel("D.DAT", {}));
  EXPECT_EQ(Run("\r\rT:L.LBL\r", StartUp), -1);
  EXPECT_EQ(Count("[2]"), 3u);
  EXPECT_EQ(st_->job.LabelFileName, "T:L.LBL");
}

TEST_F(StartUpTest, LabelFailuresEndTheProgramWithTheirLine) {
  Run("T:NONE.LBL\r", StartUp);
  EXPECT_TRUE(Shown("[3]T:NONE.LBL[4]\r\n"));

  WriteLabel("L.LBL", MakeLabel("", {}));
  Restart({.args = {"T:L.LBL"}});
  host::FaultPlan plan;
  plan.fail_at = dos().FileOperationCount() + 2;  // the open works, the read fails
  plan.error = host::kErrReadFault;
  dos().SetFaultPlan(plan);
  EXPECT_EQ(Run("", StartUp), 0);
  EXPECT_EQ(Transcript(), "\r\n[5]T:L.LBL[4]\r\n");
}

// A read-only file has no write permission for anybody, root included: the DOS machine shows
// it with the read-only attribute.
TEST_F(StartUpTest, ReadOnlyLabelCannotBeOpened) {
  WriteLabel("L.LBL", MakeLabel("D.DAT", {}));
  chmod(File("L.LBL").c_str(), 0444);
  Restart({.args = {"T:L.LBL"}});
  EXPECT_EQ(Run("", StartUp), 0);
  EXPECT_TRUE(Shown("[3]T:L.LBL[4]"));
}

// runqx empties its data file at every run: a name that stands for the label or the job is
// refused, and asked again, before anything is written.
TEST_F(StartUpTest, ADataFileNameThatIsTheLabelOrTheJobIsAskedAgain) {
  WriteLabel("L.LBL", MakeLabel("", {{"C39", "A"}}));
  Write("SUPER.JOB", "an old job\r\n");
  const std::string before = Read("L.LBL");
  Restart({.args = {"T:L.LBL", "T:SUPER.JOB"}});
  EXPECT_EQ(Run("T:L.LBL\rt:l.lbl\rT:super.job\rT:SHIP.DAT\r", StartUp), -1);
  EXPECT_EQ(Count("[47]\r\n"), 3u);
  EXPECT_EQ(Count("[7]"), 4u);
  EXPECT_EQ(formats::DataFileName(st_->Label), "T:SHIP.DAT");
  EXPECT_EQ(Read("L.LBL").substr(9, 11), std::string("\x0aT:SHIP.DAT"));
  EXPECT_EQ(Read("L.LBL").substr(20), before.substr(20));
  EXPECT_EQ(Read("SUPER.JOB"), "an old job\r\n");

  // A job that is not there yet, the normal case for a new job, and names with trailing dots.
  WriteLabel("L.LBL", MakeLabel("", {{"C39", "A"}}));
  Restart({.args = {"T:L.LBL", "T:NEW.JOB"}});
  EXPECT_EQ(Run("T:new.job\rT:L.LBL.\rT:NEW.JOB. \rT:SHIP.DAT\r", StartUp), -1);
  EXPECT_EQ(Count("[47]\r\n"), 3u);
  EXPECT_EQ(formats::DataFileName(st_->Label), "T:SHIP.DAT");
  EXPECT_FALSE(Exists("NEW.JOB"));
}

// Another station fills in the data file name while this one is held between its answer and
// its write: this one stores nothing, asks no more, and goes on with the label as it stands.
TEST_F(StartUpTest, ANameAnotherStationStoredMeanwhileWins) {
  WriteLabel("L.LBL", MakeLabel("", {{"C39", "A"}}));
  Restart({.args = {"T:L.LBL"}});
  host::testing::HeldRun station(1, host::FileOp::kLock);
  station.Start([&] { Run("MINE.DAT\rMORE.DAT\r", StartUp, station.plan()); });
  ASSERT_TRUE(station.Reached(10000)) << "the station never reached the label's lock";
  const std::string theirs = formats::testing::LabelBytes(MakeLabel("THEIRS.DAT", {{"C39", "A"}}));
  Write("L.LBL", theirs);
  ASSERT_TRUE(station.Release());
  EXPECT_EQ(Read("L.LBL"), theirs);
  EXPECT_EQ(formats::DataFileName(st_->Label), "THEIRS.DAT");
  EXPECT_EQ(Count("[7]"), 1u) << "not asked again";
}

TEST_F(StartUpTest, EmptyDataFileNameIsFilledInAndOnlyItsBytesChange) {
  formats::LabelRecord label;  // every byte distinct from its neighbours, none zero
  for (size_t k = 0; k < label.image.size(); ++k)
    label.image[k] = static_cast<uint8_t>(k % 251 + 1);
  formats::SetDataFileName(label, "");
  const size_t kShort = 100;  // a short file is no error and keeps its length
  WriteLabel("L.LBL", label, kShort);
  std::string before = Read("L.LBL");
  Restart({.args = {"T:L.LBL"}});
  EXPECT_EQ(Run("\rSHIP.DAT\r", StartUp), -1);
  EXPECT_EQ(Count("[6]"), 1u);
  EXPECT_EQ(Count("[7]"), 2u);  // the empty answer is written back unchanged and asked again
  std::string after = Read("L.LBL");
  ASSERT_EQ(after.size(), kShort);
  EXPECT_EQ(after.substr(0, 9), before.substr(0, 9));
  EXPECT_EQ(after.substr(9, 9), std::string("\x08SHIP.DAT"));
  EXPECT_EQ(after.substr(formats::kFieldCountOffset), before.substr(formats::kFieldCountOffset));
  EXPECT_EQ(Names(), std::vector<std::string>{"L.LBL"});
  for (const std::string& prompt : st_->job.PromptTable) EXPECT_EQ(prompt, "");
}

TEST_F(StartUpTest, LabelWithDataFileIsNeverWritten) {
  WriteLabel("L.LBL", MakeLabel("D.DAT", {{"C39", "A"}}));
  struct stat st_before;
  stat(File("L.LBL").c_str(), &st_before);
  Restart({.args = {"T:L.LBL"}});
  EXPECT_EQ(Run("", StartUp), -1);
  EXPECT_FALSE(Shown("[6]"));
  struct stat st_after;
  stat(File("L.LBL").c_str(), &st_after);
  EXPECT_EQ(st_after.st_ino, st_before.st_ino);
  EXPECT_EQ(st_after.st_mtim.tv_nsec, st_before.st_mtim.tv_nsec);
}

TEST_F(StartUpTest, FailedWriteBackKeepsTheLabelAndEnds) {
  WriteLabel("L.LBL", MakeLabel("", {{"C39", "A"}}));
  std::string before = Read("L.LBL");
  Restart({.args = {"T:L.LBL"}});
  host::FaultPlan plan;
  plan.fail_at = 4;  // open, read, close, then the replacement
  plan.persistent = true;
  dos().SetFaultPlan(plan);
  EXPECT_EQ(Run("SHIP.DAT\r", StartUp), 0);
  EXPECT_TRUE(Shown("[9]T:L.LBL[4]\r\n"));
  EXPECT_EQ(Read("L.LBL"), before);
  EXPECT_EQ(Names(), std::vector<std::string>{"L.LBL"});
}

TEST_F(StartUpTest, NamesCannotHoldLineEnds) {
  WriteLabel("L.LBL", MakeLabel("", {}));
  Restart({.args = {"T:L.LBL"}});
  // Ctrl-P takes the next key literally: CR, LF and Ctrl-Z are still refused.
  EXPECT_EQ(Run("A\x10\r\x10\n\x10\x1a"
                "B\r",
                StartUp),
            -1);
  EXPECT_EQ(formats::DataFileName(st_->Label), "AB");
}

}  // namespace
}  // namespace prompts
