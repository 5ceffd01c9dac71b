// The fatal failure report for real host failures, in a terminal: "Runtime error N at PLACE.",
// exit code N, the terminal restored.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"

namespace harness {
namespace {

using host::testing::ScratchDir;

// Drives console_probe into real failures and checks what a user would see. Each test turns a list
// of command words into a terminal session, and the failing ones hand it to ExpectReport, which
// wants the message on the screen, the matching exit code and the terminal modes of the start. The
// two mount tests go through unshare, so the read-only or full file system exists only for that
// process. The last test is the counterpart, where the same commands succeed.
struct FatalCase {
  const char* name;
  std::vector<std::string> args;  // relative names are in the test's directory
  int error;
  const char* place;
};

// The number is checked twice: for error 5 in a create, the screen must show "Runtime error 5 at
// console_probe create." and the process must exit with 5.
void ExpectReport(TerminalSession& s, int error, const std::string& place) {
  const std::string report = "Runtime error " + std::to_string(error) + " at " + place + ".";
  EXPECT_TRUE(s.WaitForText(report)) << s.ScreenText();
  EXPECT_EQ(s.WaitForExit(), error);
  EXPECT_EQ(s.TerminalModes(), s.InitialTerminalModes());
}

TEST(FatalReport, HostFailuresGiveTheirDosNumbers) {
  const FatalCase cases[] = {
      {"missing file", {"read", "NOFILE.TXT"}, 2, "console_probe read"},
      {"missing directory", {"read", "NODIR\\FILE.TXT"}, 3, "console_probe read"},
      {"denied access (a directory is no file)",
       {"create", "SUBDIR", "x"},
       5,
       "console_probe create"},
      {"a device is no file either",
       {"create", "/dev/full", "some text"},
       5,
       "console_probe create"},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    mkdir(dir.File("SUBDIR").c_str(), 0755);
    SessionOptions o;
    o.cwd = dir.path();
    o.args = {"write", "BEFORE"};
    // The case's words stand between two writes, for example write BEFORE read NOFILE.TXT write
    // AFTER. If AFTER showed up, the program would have gone on past the failure.
    o.args.insert(o.args.end(), c.args.begin(), c.args.end());
    o.args.insert(o.args.end(), {"write", "AFTER"});
    TerminalSession s(BinPath("console_probe"), o);
    ExpectReport(s, c.error, c.place);
    EXPECT_EQ(s.ScreenText().find("AFTER"), std::string::npos);
  }
}

TEST(FatalReport, ReadOnlyFileSystemIs150) {
  // A read-only mount of our own, in a private mount namespace.
  if (RunStream("/usr/bin/unshare", {"-rm", "true"}, "").exit_code != 0)
    GTEST_SKIP() << "no private mount namespace here";
  ScratchDir dir;
  SessionOptions o;
  // After the -c script, sh takes the next word as $0 and the one after it as $1: here the mount
  // point and the probe. exec replaces the shell, so the exit status is the probe's own.
  o.args = {"-rm",      "sh",
            "-c",       R"(mount -t tmpfs -o ro tmpfs "$0" && exec "$1" create "$0/NEW.TXT" x)",
            dir.path(), BinPath("console_probe")};
  TerminalSession s("/usr/bin/unshare", o);
  ExpectReport(s, 150, "console_probe create");
}

TEST(FatalReport, AFullDiskIs101) {
  if (RunStream("/usr/bin/unshare", {"-rm", "true"}, "").exit_code != 0)
    GTEST_SKIP() << "no private mount namespace here";
  ScratchDir dir;
  SessionOptions o;
  // FILL takes 4096 bytes, the whole 4k of the file system, so nothing is left for the text of
  // NEW.TXT.
  o.args = {"-rm",
            "sh",
            "-c",
            R"(mount -t tmpfs -o size=4k tmpfs "$0" && head -c 4096 /dev/zero > "$0/FILL"; )"
            R"(exec "$1" create "$0/NEW.TXT" "some text")",
            dir.path(),
            BinPath("console_probe")};
  TerminalSession s("/usr/bin/unshare", o);
  ExpectReport(s, 101, "console_probe create");
}

TEST(FatalReport, AFileThatWorksIsReadAndWritten) {
  ScratchDir dir;
  SessionOptions o;
  o.cwd = dir.path();
  o.args = {"create", "sub/../OUT.TXT", "first line", "read", "out.txt"};
  // The path passes through sub on its way to "..", so sub must exist before the session starts.
  // Reading back as out.txt shows that names are found whatever their case.
  mkdir(dir.File("sub").c_str(), 0755);
  TerminalSession s(BinPath("console_probe"), o);
  EXPECT_TRUE(s.WaitForText("READ=first line")) << s.ScreenText();
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(dir.Read("OUT.TXT"), "first line\r\n");
}

}  // namespace
}  // namespace harness
