// Two operator stations on one shared job, each runqx in its own terminal: the second is refused
// while the first writes the data file and while the first's QX.EXE reads it (also once the
// first runqx is gone), and the first's data file is exactly its own.
#include <signal.h>

#include <filesystem>
#include <stdexcept>

#include "tests/stations/stations_support.h"

namespace stations {
namespace {

namespace fs = std::filesystem;

class TwoStations : public runqx_e2e::RunqxSession {
 protected:
  // Another station's runqx on the same job, in a terminal of its own: refused, exit 0, no
  // QX.EXE started.
  void SecondStationIsRefused() {
    auto second = StartStation(dir_.path(), dir_.File("second.log"));
    EXPECT_TRUE(second->WaitForText("Cannot create the data file \"RUN.DAT\"."))
        << second->ScreenText();
    EXPECT_EQ(second->WaitForExit(), 0);
    EXPECT_FALSE(dir_.Exists("second.log"));
    EXPECT_EQ(second->TerminalModes(), second->InitialTerminalModes());
  }
};

TEST_F(TwoStations, TheSecondIsRefusedAndTheFirstsDataFileIsItsOwn) {
  MakeLabel("L.LBL", "datafile RUN.DAT\nfield .10 text \"ABC\"\n");
  dir_.Write("JOB1", JobBytes("L.LBL", {"", "Name:"}));
  Start({"JOB1"});
  Answer("Name: ABC", "BOX");  // the first batch, with the data file open
  SecondStationIsRefused();
  Answer("Number of a field to change, or Enter to go on:", "");
  Answer("Number of labels (Enter for 1):", "3");
  AtPrompt("Another batch (Y/N)?");
  s_->Type("N");
  AtPrompt("Press Enter to leave the label program.");
  SecondStationIsRefused();  // while the first's QX.EXE runs
  const std::string expected = DosLines({"\"##3##\"", "\"BOX\""});
  EXPECT_EQ(dir_.Read("RUN.DAT"), expected);
  LeaveStandIn();
  EXPECT_EQ(s_->WaitForExit(), 0);
  EXPECT_EQ(dir_.Read("RUN.DAT"), expected);
  EXPECT_NE(dir_.Read("standin.log").find("quantity    3"), std::string::npos)
      << dir_.Read("standin.log");
  // Once the first has ended, the job runs again.
  Start({"JOB1"});
  Answer("Name: ABC", "");
  s_->Signal(SIGINT);
  EXPECT_EQ(s_->WaitForExit(), 255);
}

// runqx ended alone while its QX.EXE runs. The data file's lock lives in what QX.EXE holds:
// SIGKILL, which cannot be passed on, leaves it with QX.EXE; SIGTERM and SIGHUP are passed on
// to QX.EXE, and runqx then ends by them too, so that nothing of the run outlives it unseen.
class EndedAlone : public TwoStations {
 protected:
  /// runqx, one batch of BOX, its QX.EXE shown (with a shell that outlives it, as a user's).
  void RunToTheLabelProgram() {
    MakeLabel("L.LBL", "datafile RUN.DAT\nfield .10 text \"ABC\"\n");
    dir_.Write("JOB1", JobBytes("L.LBL", {"", "Name:"}));
    harness::SessionOptions o;
    o.shell_stays = true;
    StartIn(o, {"JOB1"});
    Answer("Name: ABC", "BOX");
    Answer("Number of a field to change, or Enter to go on:", "");
    Answer("Number of labels (Enter for 1):", "2");
    AtPrompt("Another batch (Y/N)?");
    s_->Type("N");
    AtPrompt("Press Enter to leave the label program.");
  }
  /// Whether some program holds the data file's lock.
  bool DataFileHeld() {
    try {
      harness::FileHolder probe(dir_.File("RUN.DAT"));
      return false;
    } catch (const std::runtime_error&) {
      return true;
    }
  }
  const std::string batch_ = DosLines({"\"##2##\"", "\"BOX\""});
};

TEST_F(EndedAlone, KilledTheLabelProgramKeepsTheDataFileLockedUntilItEnds) {
  RunToTheLabelProgram();
  s_->Signal(SIGKILL);
  EXPECT_EQ(s_->WaitForExit(), 128 + SIGKILL);
  EXPECT_TRUE(DataFileHeld());
  SecondStationIsRefused();
  EXPECT_EQ(dir_.Read("RUN.DAT"), batch_);
  // The label program, still on the first terminal, is left as the operator leaves it.
  s_->Type(harness::key::kEnter);
  ASSERT_TRUE(s_->WaitUntil([&] { return !DataFileHeld(); })) << "QX.EXE still holds the lock";
  const std::string log = dir_.Read("standin.log");
  const size_t end = log.find("At its end:\n");
  ASSERT_NE(end, std::string::npos) << log;
  const std::string at_start = log.substr(log.find("Command tail"), end - log.find("Command tail"));
  EXPECT_EQ(log.substr(end + 12), at_start) << "the data file changed under the label program";
  EXPECT_NE(at_start.find("value       [BOX]"), std::string::npos) << log;
}

TEST_F(EndedAlone, EndingSignalsArePassedOnToTheLabelProgram) {
  for (int signo : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signo);
    fs::remove(dir_.File("standin.log"));
    RunToTheLabelProgram();
    s_->Signal(signo);
    EXPECT_EQ(s_->WaitForExit(), 128 + signo);
    EXPECT_FALSE(DataFileHeld()) << "QX.EXE outlived runqx";
    EXPECT_EQ(s_->TerminalModes(), s_->InitialTerminalModes());
    EXPECT_EQ(dir_.Read("standin.log").find("At its end:"), std::string::npos);
    EXPECT_EQ(dir_.Read("RUN.DAT"), batch_);
  }
}

}  // namespace
}  // namespace stations
