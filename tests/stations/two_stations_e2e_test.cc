// Two operator stations on one shared job, each runqx in its own terminal: the second is refused
// while the first writes the data file and while the first's QX.EXE reads it, and the first's
// data file is exactly its own.
#include <signal.h>

#include "tests/runqx/runqx_fixture.h"

namespace stations {
namespace {

using runqx_e2e::Dos;
using runqx_e2e::Job;
using runqx_e2e::TerminalSession;

class TwoStations : public runqx_e2e::RunqxSession {
 protected:
  // Another station's runqx on the same job, in a terminal of its own: refused, exit 0, no
  // QX.EXE started.
  void SecondStationIsRefused() {
    harness::SessionOptions o;
    o.args = {"JOB1"};
    o.cwd = dir_.path();
    o.env["QXSTANDIN_LOG"] = dir_.File("second.log");
    TerminalSession second(harness::BinPath("runqx"), o);
    EXPECT_TRUE(second.WaitForText("Cannot create the data file \"RUN.DAT\"."))
        << second.ScreenText();
    EXPECT_EQ(second.WaitForExit(), 0);
    EXPECT_FALSE(dir_.Exists("second.log"));
    EXPECT_EQ(second.TerminalModes(), second.InitialTerminalModes());
  }
};

TEST_F(TwoStations, TheSecondIsRefusedAndTheFirstsDataFileIsItsOwn) {
  MakeLabel("L.LBL", "datafile RUN.DAT\nfield .10 text \"ABC\"\n");
  dir_.Write("JOB1", Job("L.LBL", {"", "Name:"}));
  Start({"JOB1"});
  Answer("Name: ABC", "BOX");  // the first batch, with the data file open
  SecondStationIsRefused();
  Answer("Number of a field to change, or Enter to go on:", "");
  Answer("Number of labels (Enter for 1):", "3");
  AtPrompt("Another batch (Y/N)?");
  s_->Type("N");
  AtPrompt("Press Enter to leave the label program.");
  SecondStationIsRefused();  // while the first's QX.EXE runs
  const std::string expected = Dos({"\"##3##\"", "\"BOX\""});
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

}  // namespace
}  // namespace stations
