// What the operator sees when loading fails, when QX.EXE cannot be started, and on the way out
// by Ctrl-C; and the missing data file name asked for and stored in the label.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/runqx/runqx_fixture.h"

namespace runqx_e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kOneField[] = "datafile ONE.DAT\nfield .10 text \"ABC\"\n";

class Loading : public RunqxSession {};

TEST_F(Loading, EachFailureIsOneLineAndExitCodeZero) {
  struct Case {
    const char* name;
    const char* job;    // job file text (CR LF added), or nullptr for none
    const char* label;  // label description, or nullptr for none
    const char* line;
    const char* link = nullptr;  // a symbolic link of this name to the label
  };
  const Case cases[] = {
      {"job missing", nullptr, nullptr, "Cannot open the job file \"JOB1\"."},
      {"job count not a number", "L.LBL\r\nX\r\nN\r\nN\r\n", kOneField,
       "Cannot read the job file \"JOB1\"."},
      {"label missing", "NOPE.LBL\r\n1\r\nN\r\nN\r\n", nullptr,
       "Cannot open the label file \"NOPE.LBL\"."},
      {"label is a directory", "SUB\r\n1\r\nN\r\nN\r\n", nullptr,
       "Cannot open the label file \"SUB\"."},
      {"data file cannot be created", "L.LBL\r\n1\r\nN\r\nN\r\n",
       "datafile NODIR/ONE.DAT\nfield .10 text \"ABC\"\n",
       "Cannot create the data file \"NODIR/ONE.DAT\"."},
      // A data file named like the label or the job would destroy it: refused, nothing touched.
      {"data file is the label", "L.LBL\r\n1\r\nN\r\nN\r\n",
       "datafile L.LBL\nfield .10 text \"ABC\"\n", "Cannot create the data file \"L.LBL\"."},
      {"data file is the job in another case", "L.LBL\r\n1\r\nN\r\nN\r\n",
       "datafile job1\nfield .10 text \"ABC\"\n", "Cannot create the data file \"job1\"."},
      {"data file is a link to the label", "L.LBL\r\n1\r\nN\r\nN\r\n",
       "datafile SHIP.DAT\nfield .10 text \"ABC\"\n", "Cannot create the data file \"SHIP.DAT\".",
       "SHIP.DAT"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sub = "case" + std::to_string(++n);  // a working directory per case
    fs::create_directories(dir_.File(sub + "/SUB"));
    if (c.job) dir_.Write(sub + "/JOB1", c.job);
    if (c.label) MakeLabel(sub + "/L.LBL", c.label);
    if (c.link) fs::create_symlink("L.LBL", dir_.File(sub + "/" + c.link));
    const std::string label = dir_.Read(sub + "/L.LBL");
    Start({"JOB1"}, sub);
    EXPECT_EQ(s_->WaitForExit(), 0);
    Shows(c.line);
    EXPECT_FALSE(dir_.Exists("standin.log")) << "QX.EXE must not start";
    EXPECT_EQ(dir_.Read(sub + "/L.LBL"), label);
    if (c.job) {
      EXPECT_EQ(dir_.Read(sub + "/JOB1"), c.job);
    }
  }
}

TEST_F(Loading, WithoutArgumentTheJobNameIsAsked) {
  MakeLabel("L.LBL", kOneField);
  dir_.Write("MY JOB", JobBytes("L.LBL", {"", "Name:"}));
  Start({});
  Answer("Job file name:", "MY JOB");
  Answer("Name: ABC", "");
  Answer("Number of a field to change, or Enter to go on:", "");
  Answer("Number of labels (Enter for 1):", "");
  AtPrompt("Another batch (Y/N)?");
  s_->Type("N");
  LeaveStandIn();
  EXPECT_EQ(s_->WaitForExit(), 0);
  EXPECT_EQ(dir_.Read("ONE.DAT"), DosLines({"\"##1##\"", "\"ABC\""}));
}

TEST_F(Loading, ASwitchAloneIsTheJobName) {
  Start({"/S"});
  EXPECT_EQ(s_->WaitForExit(), 0);
  Shows("Cannot open the job file \"/S\".");
}

// A label made with fill bytes, so that any byte changed on the way shows.
constexpr char kNoDataFile[] = "fill 4242\nfield .10 text \"ABC\"\nfield C39 text \"X1\"\n";

TEST_F(Loading, AMissingDataFileNameIsAskedAndStoredInTheLabel) {
  MakeLabel("L.LBL", kNoDataFile);
  const std::string before = dir_.Read("L.LBL");
  dir_.Write("OLD.DAT", "keep me\r\n");
  dir_.Write("J", JobBytes("L.LBL", {"", "Name:", "Code:"}));
  Start({"J"});
  Shows("This label does not name a data file yet.");
  Answer("Name for the label's data file (a new file):", "OLD.DAT");
  Shows("Refused: give the name of a new file that can be created here.");
  Answer("Name for the label's data file (a new file):", "");
  Answer("Name for the label's data file (a new file):", "NODIR/NEW.DAT");
  Answer("Name for the label's data file (a new file):", "NEW.DAT");
  // Field entry begins on a cleared screen: by then the label is rewritten and no NEW.DAT is
  // left by the name test (the data file itself is created right after).
  AtPrompt("Name: ABC");
  std::string after = dir_.Read("L.LBL");
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    if (i < 9 || i > 75) {
      ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
  EXPECT_EQ(after.substr(9, 8), std::string("\x07NEW.DAT"));
  EXPECT_EQ(dir_.Read("OLD.DAT"), "keep me\r\n");
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"J", "L.LBL", "NEW.DAT", "OLD.DAT", "QX.EXE"}));
  s_->Signal(SIGINT);
  EXPECT_EQ(s_->WaitForExit(), 255);
}

// A label the operator may write, in a directory they may not: the name is written in place.
TEST_F(Loading, ALabelInADirectoryTheOperatorMayNotWriteGetsItsDataFileName) {
  fs::create_directory(dir_.File("RO"));
  MakeLabel("RO/L.LBL", kNoDataFile);
  const std::string before = dir_.Read("RO/L.LBL");
  chmod(dir_.File("RO/L.LBL").c_str(), 0666);
  chmod(dir_.File("RO").c_str(), 0555);
  chmod(dir_.path().c_str(), 0777);
  dir_.Write("J", JobBytes("RO/L.LBL", {"", "Name:"}));
  std::vector<std::string> args = {"J"};
  if (!StartUnprivileged(args)) GTEST_SKIP() << "nobody cannot run runqx here";
  Answer("Name for the label's data file (a new file):", "NEW.DAT");
  AtPrompt("Name: ABC");
  const std::string after = dir_.Read("RO/L.LBL");
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(9, 8), std::string("\x07NEW.DAT"));
  EXPECT_EQ(after.substr(76), before.substr(76));
  EXPECT_EQ(host::testing::NamesIn(dir_.File("RO")), std::vector<std::string>{"L.LBL"});
  s_->Signal(SIGINT);
  EXPECT_EQ(s_->WaitForExit(), 255);
}

// Another station holds the label while it writes its own name back: this one cannot store
// the name, says so, and leaves the label as it is.
TEST_F(Loading, ALabelThatCannotBeWrittenBackStopsTheRun) {
  MakeLabel("L.LBL", kNoDataFile);
  const std::string before = dir_.Read("L.LBL");
  dir_.Write("J", JobBytes("L.LBL", {"", "Name:"}));
  harness::FileHolder other_station(dir_.File("L.LBL"));
  Start({"J"});
  Answer("Name for the label's data file (a new file):", "NEW.DAT");
  EXPECT_EQ(s_->WaitForExit(), 0);
  Shows("Cannot store the data file name in the label file \"L.LBL\".");
  EXPECT_EQ(dir_.Read("L.LBL"), before);
  EXPECT_FALSE(dir_.Exists("NEW.DAT"));
}

class LabelProgram : public RunqxSession {
 protected:
  // One batch of the one-field label, then the start of QX.EXE.
  void RunOneBatch(std::vector<std::string> args,
                   const std::map<std::string, std::string>& env = {}) {
    MakeLabel("L.LBL", kOneField);
    dir_.Write("J", JobBytes("L.LBL", {"", "Name:"}));
    Start(std::move(args), "", env);
    Answer("Name: ABC", "");
    Answer("Number of a field to change, or Enter to go on:", "");
    Answer("Number of labels (Enter for 1):", "");
    AtPrompt("Another batch (Y/N)?");
    s_->Type("n");
  }
};

TEST_F(LabelProgram, MissingQxExeIsReportedAndTheRunEndsWithZero) {
  fs::remove(dir_.File("QX.EXE"));
  RunOneBatch({"J", "/N"});
  EXPECT_EQ(s_->WaitForExit(), 0);
  Shows("DOSError: 2");
  Shows("Could not start the label program: \"QX.EXE L.LBL /N\".");
  EXPECT_EQ(dir_.Read("ONE.DAT"), DosLines({"\"##1##\"", "\"ABC\""}));
}

TEST_F(LabelProgram, AQxExeThatCannotRunIsReported) {
  // Without an MZ header DOS runs QX.EXE as a memory image: it is a DOS program, and with no
  // emulator to run it, the runner says so before the start failure.
  fs::remove(dir_.File("QX.EXE"));
  dir_.Write("QX.EXE", "not a program\r\n");
  RunOneBatch({"J"}, {{"QX_DOSBOX", dir_.File("no-dosbox")}});
  EXPECT_EQ(s_->WaitForExit(), 0);
  Shows("qx-dosbox: the emulator " + dir_.File("no-dosbox") + " is not there");
  Shows("DOSError: 11");
  Shows("Could not start the label program: \"QX.EXE L.LBL\".");
}

TEST_F(LabelProgram, QxExeIsFoundWhateverItsLetterCase) {
  fs::rename(dir_.File("QX.EXE"), dir_.File("qx.exe"));
  RunOneBatch({"J", "/H", "/0", "/F", "/S"});
  LeaveStandIn();
  EXPECT_EQ(s_->WaitForExit(), 0);
  EXPECT_NE(dir_.Read("standin.log").find("Command tail: \" L.LBL /H /0 /F /S\""),
            std::string::npos)
      << dir_.Read("standin.log");
}

class Break : public RunqxSession {};

TEST_F(Break, CtrlCAtAFieldEndsWith255AndRestoresTheTerminal) {
  MakeLabel("L.LBL", kOneField);
  dir_.Write("J", JobBytes("L.LBL", {"", "Name:"}));
  Start({"J"});
  AtPrompt("Name: ABC");
  s_->Type(key::kCtrlC);
  EXPECT_EQ(s_->WaitForExit(), 255);
  Shows("^C");
  EXPECT_EQ(s_->TerminalModes(), s_->InitialTerminalModes());
  EXPECT_EQ(dir_.Read("ONE.DAT"), "");  // created, nothing written yet
  EXPECT_FALSE(dir_.Exists("standin.log"));
}

TEST_F(Break, ABreakInTheSecondBatchKeepsTheFirstBlock) {
  MakeLabel("L.LBL", "datafile ONE.DAT\nfield .10 text \"LOT !01!\"\nfield .10 text \"ABC\"\n");
  dir_.Write("J", JobBytes("L.LBL", {"", "Lot:", "Name:"}, 'Y', 'Y'));
  Start({"J"});
  AtPrompt("Change the serial number (Y/N)?");
  s_->Type("y");
  Answer("Lot: LOT !01!", "LOT !7!");
  Answer("Name: ABC", "");
  Answer("Number of a field to change, or Enter to go on:", "");
  Answer("Number of labels (Enter for 1):", "20000");
  Answer("Serial number step (Enter for 1):", "2");
  Answer("Labels per serial number (Enter for 1):", "");
  AtPrompt("Finish this batch with a double bar (Y/N)?");
  s_->Type("n");
  AtPrompt("Another batch (Y/N)?");
  s_->Type("y");
  // 20000 labels at step 2 moved the serial by 40000, past any 16-bit count.
  AtPrompt("Change the serial number (Y/N)?");
  EXPECT_EQ(s_->RowText(s_->CursorRow() - 1), "LOT !40007!");
  s_->Type("n");
  AtPrompt("Name: ABC");
  s_->Signal(SIGINT);
  EXPECT_EQ(s_->WaitForExit(), 255);
  EXPECT_EQ(dir_.Read("ONE.DAT"), DosLines({"\"##20000##\"", ":INCSTEP:2", ":INCDUPES:1",
                                            ":DATA:1:LOT !07!", "\"ABC\""}));
}

}  // namespace
}  // namespace runqx_e2e
