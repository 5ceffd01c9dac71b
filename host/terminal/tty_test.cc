// Ctrl-Z and resuming, against a real pseudo-terminal. Each case runs in a child process, which
// installs the console's handlers and reports by its exit code.
#include "host/terminal/tty.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace host::tty {
namespace {

using Clock = std::chrono::steady_clock;

// A hang in the child ends it (SIGALRM) instead of the test.
constexpr unsigned kChildGuardSeconds = 60;

// Runs body in a child; its return value is the exit code.
pid_t StartChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(kChildGuardSeconds);
    _exit(body());
  }
  return pid;
}

// A line of /proc/PID/status after its "Name:" ("" when there is none).
std::string ProcStatus(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(name + ":", 0) == 0) return line.substr(name.size() + 1);
  return "";
}

bool StopSignalBlocked(pid_t pid) {
  const std::string mask = ProcStatus(pid, "SigBlk");
  return !mask.empty() && (std::stoull(mask, nullptr, 16) >> (SIGTSTP - 1)) & 1;
}

bool Ended(pid_t pid) { return ProcStatus(pid, "State").find('Z') != std::string::npos; }

// A child that has taken a pseudo-terminal (raw modes) and waits for keys until it is resumed
// after a Ctrl-Z, then ends with 0.
struct TerminalChild {
  pid_t pid = -1;
  int master = -1;
  std::string found_modes;  // the slave's modes before the child took it, as tcgetattr gives

  /// in_child runs after the terminal is taken, just before the child waits.
  explicit TerminalChild(const std::function<bool(int slave)>& in_child) {
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
    found_modes = Modes();
    int ready[2];
    if (pipe(ready) != 0) return;
    pid = StartChild([&] {
      close(master);
      close(ready[0]);
      InstallSignalHandlers();
      if (!EnterRawMode(slave)) return 2;
      SetResetSequence("\x1b[0m");
      if (!in_child(slave)) return 3;
      int keys[2];
      if (pipe(keys) != 0) return 4;
      close(ready[1]);
      std::string got;
      while (!TakeResumeSignal()) ReadSome(keys[0], got, -1);
      return 0;
    });
    close(slave);
    close(ready[1]);
    char byte;
    while (read(ready[0], &byte, 1) < 0 && errno == EINTR) {
    }
    close(ready[0]);
  }
  ~TerminalChild() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
  }
  std::string Modes() const {
    termios t{};
    tcgetattr(master, &t);
    return std::string(reinterpret_cast<const char*>(&t), sizeof t);
  }
  /// Waits until the child stops or ends: "stopped", "ended 0" and so on.
  std::string Next() {
    int status = 0;
    while (waitpid(pid, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    if (WIFSTOPPED(status)) return "stopped";
    pid = -1;
    if (WIFEXITED(status)) return "ended " + std::to_string(WEXITSTATUS(status));
    return "killed by " + std::to_string(WTERMSIG(status));
  }
};

TEST(TtySignals, CtrlZGivesTheTerminalBackStopsAndResumes) {
  // As a job of a shell, and as a process group nobody could resume by job control (its own
  // session): the default stop does nothing there, the stop must still happen.
  struct Case {
    const char* name;
    bool own_session;
  };
  for (const Case& c : {Case{"job", false}, Case{"own session", true}}) {
    SCOPED_TRACE(c.name);
    TerminalChild child([&](int) { return c.own_session ? setsid() > 0 : setpgid(0, 0) == 0; });
    ASSERT_GT(child.pid, 0);
    ASSERT_NE(child.Modes(), child.found_modes);
    kill(child.pid, SIGTSTP);
    ASSERT_EQ(child.Next(), "stopped");
    EXPECT_EQ(child.Modes(), child.found_modes);
    kill(child.pid, SIGCONT);
    EXPECT_EQ(child.Next(), "ended 0");
  }
}

TEST(TtySignals, ResumedWhileStillGivingTheTerminalUpItGoesOn) {
  // Under a wrapper the shell resumes the job as soon as the wrapper has stopped; the program
  // may still be in its Ctrl-Z handler then, here held up writing to a terminal whose output
  // is suspended (as by Ctrl-S). Once resumed it must not stop after all, with nobody left to
  // resume it.
  TerminalChild child([](int slave) { return tcflow(slave, TCOOFF) == 0; });
  ASSERT_GT(child.pid, 0);
  kill(child.pid, SIGTSTP);
  // The handler runs (SIGTSTP blocked meanwhile) and waits on the terminal.
  const auto deadline = Clock::now() + std::chrono::seconds(kChildGuardSeconds);
  while (!StopSignalBlocked(child.pid) && !Ended(child.pid) && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(StopSignalBlocked(child.pid));
  kill(child.pid, SIGCONT);
  EXPECT_EQ(child.Next(), "ended 0");
}

TEST(TtySignals, ResumedBeforeItsCtrlZHandlerRanItGoesOn) {
  // The shell's SIGCONT can even be handled before the Ctrl-Z: the program has not looked at
  // it yet, so the job was resumed already.
  const pid_t pid = StartChild([] {
    InstallSignalHandlers();
    raise(SIGCONT);
    kill(getpid(), SIGTSTP);
    return TakeResumeSignal() ? 0 : 2;
  });
  int status = 0;
  while (waitpid(pid, &status, WUNTRACED) < 0 && errno == EINTR) {
  }
  if (WIFSTOPPED(status)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    FAIL() << "stopped after it was resumed";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The answer to the cursor query read after the time to wait is over (the program was busy
// meanwhile) is still taken; keys around it stay keys.
TEST(CursorReport, AnAnswerAlreadyThereIsTakenEvenWithNoTimeLeft) {
  struct Case {
    std::string input;
    bool answered;
    int col, row;
    std::string typeahead;
  };
  const Case cases[] = {
      {"\x1b[5;7R", true, 7, 5, ""},
      {"ab\x1b[12;1Rc", true, 1, 12, "abc"},
      {"xy", false, 0, 0, "xy"},
      {"", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], c.input.data(), c.input.size()), static_cast<ssize_t>(c.input.size()));
    int col = 0, row = 0;
    std::string typeahead;
    EXPECT_EQ(AwaitCursorReport(fds[0], 0, col, row, typeahead), c.answered) << c.input;
    EXPECT_EQ(col, c.col) << c.input;
    EXPECT_EQ(row, c.row) << c.input;
    EXPECT_EQ(typeahead, c.typeahead) << c.input;
    close(fds[0]);
    close(fds[1]);
  }
}

}  // namespace
}  // namespace host::tty
