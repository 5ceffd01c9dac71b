// The harness itself, against ordinary shell tools.
#include "tests/harness/terminal_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "host/testing/scratch_dir.h"

namespace harness {
namespace {

using host::testing::ScratchDir;

SessionOptions Shell(const std::string& script) {
  SessionOptions o;
  o.args = {"-c", script};
  return o;
}

// Counts directory entries, so the total includes "." and ".." and the descriptor opendir itself
// holds. That surplus is the same on each call, so only the difference between two counts means
// anything.
int OpenFdCount() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (readdir(d)) ++n;
  closedir(d);
  return n;
}

TEST(TerminalSession, ReadsCellsColoursAndCursorFromTheEmulator) {
  // The reset between X and Y is what leaves Y on the default background (-1) instead of X's 4.
  // The three octal bytes are the UTF-8 of U+2554 and fill one cell, and Z is placed at row 3,
  // column 7, so the cursor ends in column 8.
  TerminalSession s(
      "/bin/sh",
      Shell(R"(printf '\033[31;44;5mX\033[0m\033[1;34mY\033[0m\342\225\224\033[3;7HZ')"));
  ASSERT_EQ(s.WaitForExit(), 0);
  ScreenCell x = s.Cell(1, 1);
  EXPECT_EQ(x.text, "X");
  EXPECT_EQ(x.fg, 1);
  EXPECT_EQ(x.bg, 4);
  EXPECT_TRUE(x.blink);
  ScreenCell y = s.Cell(2, 1);
  EXPECT_EQ(y.fg, 4);
  EXPECT_EQ(y.bg, -1);
  EXPECT_TRUE(y.bold);
  EXPECT_FALSE(y.blink);
  EXPECT_EQ(s.Cell(3, 1).text, "\u2554");
  EXPECT_EQ(s.Cell(4, 1).text, "");  // never written
  EXPECT_EQ(s.RowText(1), "XY\u2554");
  EXPECT_EQ(s.RowText(3), "      Z");
  EXPECT_EQ(s.CursorCol(), 8);
  EXPECT_EQ(s.CursorRow(), 3);
}

TEST(TerminalSession, AnswersTheProgramsCursorPositionRequest) {
  // The emulator's answer ends in R, not a newline, so the shell must leave canonical mode to read
  // it. read drops the R and ${reply:1} cuts the leading Esc, which leaves "[5;10".
  TerminalSession s("/bin/bash", Shell(R"(stty -icanon -echo; printf '\033[5;10H\033[6n'
IFS= read -r -d R reply; printf '\r\nGOT %s.' "${reply:1}")"));
  EXPECT_TRUE(s.WaitForText("GOT [5;10.")) << s.ScreenText();
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(TerminalSession, TypesEachKeyInOneWrite) {
  // Keys wait until the program has put the terminal in raw mode.
  TerminalSession s("/bin/sh", Shell("stty raw -echo; dd bs=64 count=1 2>/dev/null | od -An -tx1"));
  // dd makes a single read (count=1), so the six bytes show up together only if they were written
  // together.
  s.Type(key::kCtrlLeft);
  EXPECT_TRUE(s.WaitForText("1b 5b 31 3b 35 44")) << s.ScreenText();
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(key::Ctrl('P'), "\x10");
  EXPECT_EQ(key::Ctrl('c'), key::kCtrlC);
}

TEST(TerminalSession, WaitsUntilTheProgramHasAnsweredAKeyAndWaitsForTheNext) {
  // The answer comes after a pause longer than Settle's quiet time, from a child process.
  TerminalSession s("/bin/bash", Shell(R"(stty -icanon -echo; printf 'ready.'
while IFS= read -r -n 1 c; do sleep 0.3; printf ' got %s.' "$c"; done)"));
  ASSERT_TRUE(s.WaitForText("ready."));
  for (const char* k : {"a", "b"}) {
    s.Type(k);
    ASSERT_TRUE(s.WaitForInputWait());
    EXPECT_NE(s.RowText(1).find(std::string("got ") + k + "."), std::string::npos) << s.RowText(1);
  }
  s.Signal(SIGTERM);
  EXPECT_EQ(s.WaitForExit(), 128 + SIGTERM);
  EXPECT_FALSE(s.WaitForInputWait());  // it has ended
  TerminalSession busy("/bin/sleep", {.args = {"100"}});
  // sleep never reads the terminal, so the wait can only run out.
  EXPECT_FALSE(busy.WaitForInputWait(std::chrono::milliseconds(200)));
}

TEST(TerminalSession, ReportsExitCodesAndSignals) {
  {
    TerminalSession s("/bin/sh", Shell("exit 3"));
    EXPECT_EQ(s.WaitForExit(), 3);
    EXPECT_FALSE(s.Running());
  }
  {
    TerminalSession s("/bin/sleep", {.args = {"100"}});
    EXPECT_TRUE(s.Running());
    // A time-out leaves the program running and the session usable: the signal below still reaches
    // it, and the exit code is then 128 + 15 = 143.
    EXPECT_EQ(s.WaitForExit(std::chrono::milliseconds(50)), -1);
    s.Signal(SIGTERM);
    EXPECT_EQ(s.WaitForExit(), 128 + SIGTERM);
  }
  {
    TerminalSession s("/nonexistent/program");
    EXPECT_EQ(s.WaitForExit(), 127);
    EXPECT_NE(s.ScreenText().find("cannot run"), std::string::npos);
  }
}

TEST(TerminalSession, StopsAndContinuesAsAJobInAShell) {
  // The program is a foreground job, not an orphan: SIGTSTP's default action stops it.
  TerminalSession s(
      "/bin/sh",
      Shell("kill -TSTP $$; echo resumed; stty -icanon -echo; exec head -c 1 >/dev/null"));
  ASSERT_TRUE(s.WaitForStop()) << s.ScreenText();
  s.Signal(SIGCONT);
  EXPECT_TRUE(s.WaitForText("resumed"));
  // The script turned off only canonical mode and echo, so the line discipline still makes a
  // SIGTSTP of code 26. Because of exec, head is the session's own process by then, and the "x"
  // below is the one byte it needs to end with 0.
  s.Type(key::Ctrl('Z'));  // typed, as the terminal's suspend character
  EXPECT_TRUE(s.WaitForStop());
  s.Signal(SIGCONT);
  s.Type("x");
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(TerminalSession, EndsTheProgramAndItsChildrenWithoutLeaks) {
  const int fds_before = OpenFdCount();
  int pid = 0;
  {
    TerminalSession s("/bin/sh", Shell("sleep 1000 & sleep 1000"));
    pid = s.Pid();
    s.Settle();
  }
  // Signal 0 only checks that the process exists. It would succeed for a zombie, so ESRCH shows
  // that the destructor waited for the program.
  EXPECT_EQ(kill(pid, 0), -1);  // reaped, not a zombie
  EXPECT_EQ(errno, ESRCH);
  EXPECT_EQ(OpenFdCount(), fds_before);
}

TEST(TerminalSession, AStartThatFailsHalfwayLeavesNoDescriptorsBehind) {
  // Room for the terminal's two descriptors and no more: the shell's pipe cannot be made.
  int limit = 0;
  // Finds the limit that leaves exactly two free numbers, even with gaps among the open ones. With
  // 0 to 2 open, 3 and 4 are free and limit ends at 5, one past the last usable number.
  for (int free_slots = 0; free_slots < 2; ++limit) {
    if (fcntl(limit, F_GETFD) < 0) ++free_slots;
  }
  const int fds_before = OpenFdCount();
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit tight = old;
  // Only the soft limit drops; the hard one stays, so the old value can be set again without
  // privileges.
  tight.rlim_cur = static_cast<rlim_t>(limit);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  std::string error;
  try {
    TerminalSession s("/bin/true");
  } catch (const std::runtime_error& e) {
    error = e.what();
  }
  // Must come before the count below, since opendir needs a descriptor of its own.
  setrlimit(RLIMIT_NOFILE, &old);
  // rfind from position 0 tests for a prefix. If nothing was thrown, error is empty and this fails
  // too.
  EXPECT_EQ(error.rfind("pipe: ", 0), 0u) << error;
  EXPECT_EQ(OpenFdCount(), fds_before);
}

TEST(TerminalSession, ModesReadLikeSttyAndOptionsReachTheProgram) {
  ScratchDir dir;
  // ${HOME-unset} gives "unset" only when HOME is absent, not when it is empty, so it tells
  // removal from blanking.
  SessionOptions o =
      Shell(R"(stty -g; printf '%s|%s|%s|' "$TERM" "$PWD" "$QX_X"; printf '%s\n' "${HOME-unset}")");
  o.cwd = dir.path();
  o.env = {{"QX_X", "y"}};
  o.unset_env = {"HOME"};
  o.term = "vt100";
  TerminalSession s("/bin/sh", o);
  ASSERT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(s.RowText(1) + s.RowText(2), s.InitialTerminalModes());  // wrapped at column 80
  EXPECT_EQ(s.TerminalModes(), s.InitialTerminalModes());
  EXPECT_EQ(s.RowText(3), "vt100|" + dir.path() + "|y|unset");
}

TEST(RunStream, PipesInputAndOutputWithoutATerminal) {
  // The \r\n comes back unchanged because no line discipline is involved. cat ends before the echo
  // to stderr runs, so the order of the output is fixed.
  StreamResult r =
      RunStream("/bin/sh", {"-c", "test -t 0 || echo notty; cat; echo err >&2; exit 4"}, "abc\r\n");
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(r.output, "notty\nabc\r\nerr\n");
  // More than a pipe holds in either direction.
  std::string big(300000, 'x');
  // cat stops reading once its output pipe is full, so input and output must be served in turn;
  // writing all the input first would block both sides.
  EXPECT_EQ(RunStream("/bin/cat", {}, big).output, big);
  // A program that stops reading early does not stop the harness.
  EXPECT_EQ(RunStream("/bin/true", {}, big).exit_code, 0);
  EXPECT_EQ(RunStream("/bin/sleep", {"100"}, "", "", {}, std::chrono::milliseconds(100)).exit_code,
            -1);
}

}  // namespace
}  // namespace harness
