// Stations that meet at one step, each program in its own terminal: one is held there by the
// preload library (tests/faults/preload) while the other runs, so the meeting happens every
// time. Two runqx filling in a new label's data file name; two serialed creating one new master
// serial file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/stations/stations_support.h"

namespace stations {
namespace {

namespace key = harness::key;

class HeldStations : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef QX_PRELOAD_SHIM
    GTEST_SKIP() << "the preload library that holds a station is not built with sanitizers";
#endif
    ASSERT_EQ(mkfifo(dir_.File("hold").c_str(), 0600), 0);
    InstallStandIn(dir_.path());
  }
  /// The environment that holds a program at its first `call` on a name ending in `suffix`.
  std::map<std::string, std::string> HeldAt(const std::string& call, const std::string& suffix) {
    std::map<std::string, std::string> env = {{"QXFAULT_DIR", dir_.path()},
                                              {"QXFAULT_HOLD", call + ":" + suffix},
                                              {"QXFAULT_HOLD_FIFO", dir_.File("hold")}};
#ifdef QX_PRELOAD_SHIM
    env["LD_PRELOAD"] = QX_PRELOAD_SHIM;
#endif
    return env;
  }
  /// Waits until the held program stands at its step (it has opened the FIFO); true then.
  bool Held() {
    for (int i = 0; i < 1000; ++i) {
      hold_ = open(dir_.File("hold").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (hold_ >= 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  void Release() {
    ASSERT_EQ(write(hold_, "g", 1), 1);
    close(hold_);
    hold_ = -1;
  }
  /// One batch whose only field is text, then no more: QX.EXE is shown.
  static void Batch(TerminalSession& s, const std::string& value) {
    Answer(s, "Name: ABC", value);
    Answer(s, "Number of a field to change, or Enter to go on:", "");
    Answer(s, "Number of labels (Enter for 1):", "");
    ASSERT_TRUE(s.WaitForText("Another batch (Y/N)?")) << s.ScreenText();
    s.Type("N");
    ASSERT_TRUE(s.WaitForText("Press Enter to leave the label program.")) << s.ScreenText();
  }
  void TearDown() override {
    if (hold_ >= 0) close(hold_);
  }

  host::testing::ScratchDir dir_;
  int hold_ = -1;
};

// Station A answers ADATA.DAT and is held before it takes the label's lock; B answers BDATA.DAT
// and runs. A then goes on with B's name, as if the label had named it: refused while B's QX.EXE
// runs, and, once B is done, running with a data file that holds its own batch alone.
TEST_F(HeldStations, TwoRunqxFillingInOneLabelsDataFileNameAgreeOnTheFirstStored) {
  for (bool b_done : {false, true}) {
    SCOPED_TRACE(b_done ? "B done before A goes on" : "B's QX.EXE running");
    MakeLabel(dir_.File("L.LBL"), "field .10 text \"ABC\"\n");
    dir_.Write("JOB1", JobBytes("L.LBL", {"", "Name:"}));
    for (const char* f : {"a.log", "b.log", "ADATA.DAT", "BDATA.DAT"}) {
      std::filesystem::remove(dir_.File(f));
    }
    auto a = StartStation(dir_.path(), dir_.File("a.log"), HeldAt("fcntl", "/L.LBL"));
    Answer(*a, "Name for the label's data file", "ADATA.DAT");
    ASSERT_TRUE(Held()) << a->ScreenText();
    auto b = StartStation(dir_.path(), dir_.File("b.log"));
    Answer(*b, "Name for the label's data file", "BDATA.DAT");
    Batch(*b, "BEE");
    if (b_done) {
      b->Type(key::kEnter);
      EXPECT_EQ(b->WaitForExit(), 0);
    }
    Release();
    if (!b_done) {
      EXPECT_TRUE(a->WaitForText("Cannot create the data file \"BDATA.DAT\".")) << a->ScreenText();
      EXPECT_EQ(a->WaitForExit(), 0);
      b->Type(key::kEnter);
      EXPECT_EQ(b->WaitForExit(), 0);
    } else {
      Batch(*a, "ACE");
      a->Type(key::kEnter);
      EXPECT_EQ(a->WaitForExit(), 0);
      EXPECT_NE(dir_.Read("a.log").find("data file BDATA.DAT"), std::string::npos);
      EXPECT_NE(dir_.Read("a.log").find("value       [ACE]"), std::string::npos);
      EXPECT_EQ(dir_.Read("a.log").find("[BEE]"), std::string::npos) << dir_.Read("a.log");
    }
    EXPECT_NE(dir_.Read("b.log").find("value       [BEE]"), std::string::npos);
    EXPECT_EQ(dir_.Read("b.log").find("[ACE]"), std::string::npos) << dir_.Read("b.log");
    EXPECT_FALSE(dir_.Exists("ADATA.DAT"));
    EXPECT_EQ(dir_.Read("L.LBL").substr(9, 10),
              "\x09"
              "BDATA.DAT");
  }
}

// Two serialed creating one new master serial file: the first is held between closing its
// temporary and renaming it while the second stores its value. Both end well, the later
// rename's value stays, and no temporary is left.
TEST_F(HeldStations, TwoSerialedCreatingOneNewFileBothStoreTheirValue) {
  harness::SessionOptions o;
  o.cwd = dir_.path();
  o.env = HeldAt("rename", "NEW.SER");
  TerminalSession first(harness::BinPath("serialed"), o);
  Answer(first, "Enter name of Master Serial File to create or edit:", "NEW.SER");
  Answer(first, "Enter value for master serial number:", "1111");
  ASSERT_TRUE(Held()) << first.ScreenText();
  harness::StreamResult second =
      harness::RunStream(harness::BinPath("serialed"), {}, "NEW.SER\r2222\r", dir_.path());
  EXPECT_EQ(second.exit_code, 0) << second.output;
  EXPECT_EQ(dir_.Read("NEW.SER"), "2222\r\n");
  Release();
  EXPECT_EQ(first.WaitForExit(), 0) << first.ScreenText();
  EXPECT_EQ(first.ScreenText().find("Runtime error"), std::string::npos) << first.ScreenText();
  EXPECT_EQ(dir_.Read("NEW.SER"), "1111\r\n");
  EXPECT_EQ(NamesIn(dir_.path()), (std::vector<std::string>{"NEW.SER", "QX.EXE", "hold"}));
}

}  // namespace
}  // namespace stations
