#include "host/os/child.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "host/os/signals.h"

namespace host {
namespace {

// What a command writes on its standard output, and its exit status.
std::string Output(const std::vector<std::string>& argv, std::vector<std::string> env,
                   int& status) {
  int out[2];
  EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
  ChildStart child(std::move(env));
  child.Open(0, "/dev/null", O_RDONLY);
  child.Hand(out[1], {1, 2});
  pid_t pid = -1;
  EXPECT_EQ(child.Start(argv, pid), 0);
  std::string got;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  close(out[0]);
  status = WaitForChild(pid);
  return got;
}

TEST(Child, ExitStatusIsTheCodeOr128AndTheSignal) {
  int status = -1;
  Output({"/bin/sh", "-c", "exit 7"}, {}, status);
  EXPECT_EQ(status, 7);
  Output({"sh", "-c", "kill -TERM $$"}, {"PATH=/usr/bin:/bin"}, status);  // a bare name, on PATH
  EXPECT_EQ(status, 128 + SIGTERM);
  pid_t pid = -1;
  ChildStart sleeper({});
  ASSERT_EQ(sleeper.Start({"/bin/sleep", "5"}, pid), 0);
  EXPECT_FALSE(ChildHasEnded(pid, status));
  kill(pid, SIGKILL);
  while (!ChildHasEnded(pid, status)) usleep(1000);
  EXPECT_EQ(status, 128 + SIGKILL);
}

// The signals 1 to 31 of a mask line of /proc/PID/status (the C library keeps its own above).
unsigned long StandardSignals(const std::string& status, const std::string& name) {
  const size_t at = status.find(name + ":\t");
  if (at == std::string::npos) return ~0ul;
  return std::stoul(status.substr(at + name.size() + 2, 16), nullptr, 16) & 0x7FFFFFFFul;
}

TEST(Child, GetsOnlyItsEnvironmentAndEverySignalAtItsDefault) {
  // What we block or ignore for ourselves is not the child's.
  SignalsHeld held(kEndingSignals);
  signal(SIGPIPE, SIG_IGN);
  int status = -1;
  const std::string got =
      Output({"/bin/sh", "-c", "echo $QX_ONE-$HOME; exec /bin/cat /proc/self/status"}, {"QX_ONE=1"},
             status);
  signal(SIGPIPE, SIG_DFL);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(got.substr(0, 3), "1-\n");
  EXPECT_EQ(StandardSignals(got, "SigBlk"), 0u);
  EXPECT_EQ(StandardSignals(got, "SigIgn"), 0u);
}

TEST(Child, AStartThatFailsSaysWhy) {
  pid_t pid = -1;
  ChildStart child({});
  EXPECT_EQ(child.Start({"/nonexistent/program"}, pid), ENOENT);
}

}  // namespace
}  // namespace host
