// serialed from end to end: piped runs for the file rules, a terminal for the prompts and break.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/testing/scratch_dir.h"
#include "tests/harness/road.h"
#include "tests/harness/terminal_session.h"

namespace {

using harness::RunStream;
using harness::TerminalSession;
using host::testing::ScratchDir;
namespace key = harness::key;

// Both prompts end in a blank, and what is typed follows it directly: the tests that compare whole
// rows or the whole output expect "...serial number: 2000".
constexpr const char* kNamePrompt = "Enter name of Master Serial File to create or edit: ";
constexpr const char* kValuePrompt = "Enter value for master serial number: ";

std::string Serialed() { return harness::BinPath("serialed"); }

// Each case is a piped run in a scratch directory of its own, with the name and the value each
// ended by a carriage return. The table fixes the rule for the file: whatever it held, one line
// ended by CR LF is left.
TEST(SerialedE2eTest, FileRules) {
  struct Case {
    const char* label;
    // A null pointer and "" are different cases: no file at all, and a file of no bytes.
    const char* before;  // nullptr: no such file
    const char* typed;   // after the name MASTER.SER
    const char* shown;   // the current value line, or nullptr for none
    const char* after;
  };
  // Values are cut to 13 characters both ways: 12345678901234567890 is shown as 1234567890123, and
  // ABCDEFGHIJKLMNOP is stored as ABCDEFGHIJKLM. An empty first line shows no value even when a
  // second line has text, and Enter alone replaces 1000 with an empty line instead of keeping it.
  for (const Case& c : {
           Case{"new file", nullptr, "42\r", nullptr, "42\r\n"},
           Case{"existing value", "1000\r\n", "2000\r", "1000", "2000\r\n"},
           Case{"three lines", "1\r\n2\r\n3\r\n", "9\r", "1", "9\r\n"},
           Case{"long first line", "12345678901234567890\r\n", "5\r", "1234567890123", "5\r\n"},
           Case{"empty file", "", "7\r", nullptr, "7\r\n"},
           Case{"empty first line", "\r\nsecond\r\n", "7\r", nullptr, "7\r\n"},
           Case{"Enter alone", "1000\r\n", "\r", "1000", "\r\n"},
           Case{"16 characters", nullptr, "ABCDEFGHIJKLMNOP\r", nullptr, "ABCDEFGHIJKLM\r\n"},
           Case{"spaces kept", nullptr, " 12 \r", nullptr, " 12 \r\n"},
       }) {
    SCOPED_TRACE(c.label);
    ScratchDir dir;
    if (c.before) dir.Write("MASTER.SER", c.before);
    harness::StreamResult r =
        RunStream(Serialed(), {}, std::string("MASTER.SER\r") + c.typed, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(dir.Read("MASTER.SER"), c.after);
    std::string line = c.shown ? std::string("Current Value is: ") + c.shown + "\r\n" : "";
    // Checked both ways: the value line must be there when the case expects one and absent when it
    // does not.
    EXPECT_EQ(r.output.find("Current Value is:") != std::string::npos, c.shown != nullptr)
        << r.output;
    if (c.shown) {
      // The prompt must come right after the value's line end, so a 14th character of a long first
      // line would break the match.
      EXPECT_NE(r.output.find(line + kValuePrompt), std::string::npos) << r.output;
    }
  }
}

// Trailing blanks are no part of a DOS file name: the file is SER.DAT itself.
TEST(SerialedE2eTest, TrailingBlanksOfTheNameAreNoPartOfIt) {
  ScratchDir dir;
  dir.Write("SER.DAT", "1000\r\n");
  harness::StreamResult r = RunStream(Serialed(), {}, "SER.DAT  \r2000\r", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("Current Value is: 1000\r\n"), std::string::npos) << r.output;
  EXPECT_EQ(dir.Read("SER.DAT"), "2000\r\n");
  // The host would take the name with its two blanks as another file, so this shows that no second
  // file was made.
  EXPECT_FALSE(dir.Exists("SER.DAT  "));
}

// Two stations on one master serial file: the second cannot open the file the first holds
// from reading it to storing the new value (error 32), and the first's value is stored.
TEST(SerialedE2eTest, ASecondStationOnTheSameFileEndsWithError32) {
  ScratchDir dir;
  dir.Write("MASTER.SER", "1000\r\n");
  TerminalSession first(Serialed(), {.cwd = dir.path()});
  ASSERT_TRUE(first.WaitForText("Master Serial File to create or edit:"));
  first.TypeText("MASTER.SER");
  first.Type(key::kEnter);
  // The second station may start only once this prompt is up: by then the first has read the file
  // and holds it. Started sooner, it could get the file itself.
  ASSERT_TRUE(first.WaitForText("Enter value for master serial number:"));
  harness::StreamResult second = RunStream(Serialed(), {}, "MASTER.SER\r3000\r", dir.path());
  EXPECT_EQ(second.exit_code, 32) << second.output;
  EXPECT_NE(second.output.find("Runtime error 32 at ReadCurrentValue."), std::string::npos)
      << second.output;
  // Neither value is in the file yet: the second was refused, and the first has typed nothing.
  EXPECT_EQ(dir.Read("MASTER.SER"), "1000\r\n");
  first.TypeText("2000");
  first.Type(key::kEnter);
  EXPECT_EQ(first.WaitForExit(), 0);
  EXPECT_EQ(dir.Read("MASTER.SER"), "2000\r\n");
  // The same input that was refused goes through once the first has ended, so its hold on the file
  // ends with it.
  EXPECT_EQ(RunStream(Serialed(), {}, "MASTER.SER\r3000\r", dir.path()).exit_code, 0);
  EXPECT_EQ(dir.Read("MASTER.SER"), "3000\r\n");
}

TEST(SerialedE2eTest, EmptyValueIsStoredAndShowsNoValueNextTime) {
  ScratchDir dir;
  dir.Write("M", "55\r\n");
  // The first return ends the name M, the second is an empty value. The file then holds only CR
  // LF, which the next run must treat as no current value.
  EXPECT_EQ(RunStream(Serialed(), {}, "M\r\r", dir.path()).exit_code, 0);
  EXPECT_EQ(dir.Read("M"), "\r\n");
  harness::StreamResult r = RunStream(Serialed(), {}, "M\r1\r", dir.path());
  EXPECT_EQ(r.output.find("Current Value is:"), std::string::npos) << r.output;
  EXPECT_EQ(dir.Read("M"), "1\r\n");
}

TEST(SerialedE2eTest, NameIsCutToThirteenCharacters) {
  ScratchDir dir;
  // Fifteen characters are typed and the first 13 kept, so the file made is ABCDEFGHIJKLM.
  harness::StreamResult r = RunStream(Serialed(), {}, "ABCDEFGHIJKLMNO\r3\r", dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(dir.Read("ABCDEFGHIJKLM"), "3\r\n");
  EXPECT_FALSE(dir.Exists("ABCDEFGHIJKLMNO"));
}

TEST(SerialedE2eTest, EmptyNameIsAskedAgainAndNothingIsWritten) {
  ScratchDir dir;
  harness::StreamResult r = RunStream(Serialed(), {}, "\r\rM.SER\r8\r", dir.path());
  EXPECT_EQ(r.exit_code, 0);
  std::string three = std::string(kNamePrompt) + "\r\n" + kNamePrompt + "\r\n" + kNamePrompt;
  // Searching backwards from position 0 can match only at the start, so the output must open with
  // the three prompts: two answered by Enter alone, the third by M.SER.
  EXPECT_EQ(r.output.rfind(three, 0), 0u) << r.output;
  EXPECT_EQ(dir.Read("M.SER"), "8\r\n");
}

TEST(SerialedE2eTest, ReadOnlyFileCountsAsAbsentAndEndsWithError5) {
  ScratchDir dir;
  dir.Write("RO.SER", "1000\r\n");
  chmod(dir.File("RO.SER").c_str(), 0444);
  // Root writes read-only files: run as nobody then.
  std::string program = Serialed();
  std::vector<std::string> args;
  // The other user must be able to enter the directory, or the run would fail before the file's
  // own mode came into play.
  chmod(dir.path().c_str(), 0755);
  // The run below uses program and args as this call leaves them, so it has to come first.
  if (!harness::AsUnprivileged(program, args)) GTEST_SKIP() << "nobody cannot run the program";
  harness::StreamResult r = RunStream(program, args, "RO.SER\r2000\r", dir.path());
  EXPECT_EQ(r.exit_code, 5) << r.output;
  // Mode 0444 lets anyone read the file, yet its value is not shown: that is what counting as
  // absent means here.
  EXPECT_EQ(r.output.find("Current Value is:"), std::string::npos);
  EXPECT_NE(r.output.find("Runtime error 5 at "), std::string::npos) << r.output;
  EXPECT_EQ(dir.Read("RO.SER"), "1000\r\n");
}

// A read-only mount is a write-protected disk: its files are there and can be read (unlike a
// read-only file), and writing fails with the write-protect error.
TEST(SerialedE2eTest, WriteProtectedDiskShowsTheValueAndFailsTheWriteWith150) {
  // A trial run with the same options as the real one: where the host refuses such a namespace,
  // the test is skipped and does not fail.
  if (RunStream("/usr/bin/unshare", {"-rm", "true"}, "").exit_code != 0) {
    GTEST_SKIP() << "no private mount namespace here";
  }
  ScratchDir dir;
  // With sh -c the first argument after the script is $0, here the scratch directory, and the next
  // is $1, the program. The file is written before the remount makes the disk read-only, and the
  // cd comes after the mount, since a shell already in the directory would stay in the one
  // underneath. The exec makes serialed's exit code the one the test sees.
  const char* script = R"(mount -t tmpfs tmpfs "$0" && printf '1000\r\n' > "$0/MASTER.SER" && )"
                       R"(mount -o remount,ro "$0" && cd "$0" && exec "$1")";
  harness::StreamResult r =
      RunStream("/usr/bin/unshare", {"-rm", "sh", "-c", script, dir.path(), Serialed()},
                "MASTER.SER\r2000\r");
  // The mount exists only inside the private namespace, so the test cannot read the file back and
  // judges by the output and the exit code.
  EXPECT_NE(r.output.find("Current Value is: 1000\r\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Runtime error 150 at "), std::string::npos) << r.output;
  EXPECT_EQ(r.exit_code, 150) << r.output;
}

TEST(SerialedE2eTest, InATerminalWithABreakAtTheValuePrompt) {
  ScratchDir dir;
  dir.Write("MASTER.SER", "1000\r\nrest\r\n");
  {
    TerminalSession s(Serialed(), {.cwd = dir.path()});
    ASSERT_TRUE(s.WaitForText("Master Serial File to create or edit:"));
    s.TypeText("MASTER.SER");
    s.Type(key::kEnter);
    ASSERT_TRUE(s.WaitForText("Current Value is: 1000"));
    ASSERT_TRUE(s.WaitForText("Enter value for master serial number:"));
    // No Enter follows, so the break finds a value typed but not yet given.
    s.TypeText("2000");
    s.Type(key::kCtrlC);
    EXPECT_EQ(s.WaitForExit(), 255);
    EXPECT_NE(s.ScreenText().find("^C"), std::string::npos);
    EXPECT_EQ(s.TerminalModes(), s.InitialTerminalModes());
  }
  // The second line is still there too: the file must not be emptied or rewritten before a value
  // is entered.
  EXPECT_EQ(dir.Read("MASTER.SER"), "1000\r\nrest\r\n");

  TerminalSession s(Serialed(), {.cwd = dir.path()});
  ASSERT_TRUE(s.WaitForText("Master Serial File to create or edit:"));
  s.TypeText("master.ser");  // names are found whatever their case
  s.Type(key::kEnter);
  ASSERT_TRUE(s.WaitForText("Enter value for master serial number:"));
  s.TypeText("2000");
  s.Type(key::kEnter);
  EXPECT_EQ(s.WaitForExit(), 0);
  // Rows count from 1: the name prompt is on row 1, the value on row 2 and the second prompt on
  // row 3.
  EXPECT_EQ(s.RowText(2), "Current Value is: 1000");
  EXPECT_EQ(s.RowText(3), std::string(kValuePrompt) + "2000");
  EXPECT_EQ(dir.Read("MASTER.SER"), "2000\r\n");
}

// At every size, the window resized on the way (down to the three rows it needs); and on a
// terminal without cursor addressing, keys one at a time and the plain character stream.
TEST(SerialedE2eTest, TheRoadAtEverySizeWithResizesOnTheWay) {
  constexpr int kRowsNeeded = 3;
  const std::string enter = key::kEnter;
  // A stop holds the prompt to wait for, the texts that must be on the screen with it, and the
  // keys to send, one by one.
  const std::vector<harness::RoadStop> road = {
      {kNamePrompt, {}, {"M", ".", "S", "E", "R", enter}},
      {kValuePrompt, {"Current Value is: 1000"}, {"2", "0", "0", "0", enter}},
  };
  for (const harness::TermSize size : harness::kTermSizes) {
    SCOPED_TRACE(::testing::Message() << "started at " << size.cols << "x" << size.rows);
    ScratchDir dir;
    // Each run stores 2000, so each size needs its own file with 1000 for the second stop to find.
    dir.Write("M.SER", "1000\r\n");
    TerminalSession s(Serialed(), {.cwd = dir.path(), .rows = size.rows, .cols = size.cols});
    // The last argument is typed while the too-small notice is up. Had the program taken that 9 or
    // the Enter, the name or the stored value would come out different.
    ASSERT_TRUE(harness::DriveRoad(s, road,
                                   harness::ResizesOnTheWay(road.size(), size, kRowsNeeded),
                                   kRowsNeeded, {"9", enter}));
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(dir.Read("M.SER"), "2000\r\n");
  }
  ScratchDir dir;
  dir.Write("M.SER", "1000\r\n");
  TerminalSession s(Serialed(), {.cwd = dir.path(), .term = "dumb"});
  ASSERT_TRUE(harness::DriveRoad(s, road, {}, kRowsNeeded, {}));
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(dir.Read("M.SER"), "2000\r\n");
  // The whole output is compared, not searched, so a single escape sequence or a character drawn
  // twice fails the test.
  EXPECT_EQ(s.Output(), std::string(kNamePrompt) + "M.SER\r\nCurrent Value is: 1000\r\n" +
                            kValuePrompt + "2000\r\n");
}

}  // namespace
