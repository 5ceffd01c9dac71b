/*
 * Tries WriteAll on non-blocking pipes: one that is drained slowly, one that nobody reads, and one
 * whose read end is closed.
 */
#include "host/os/io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace host {
namespace {

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0); }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
};

TEST(WriteAll, WaitsOnADescriptorThatDoesNotWaitUntilItTakesMore) {
  Pipe p;
  const std::string bytes(1 << 20, 'x');  // far more than the pipe holds
  std::string got;
  // The reader has to run beside WriteAll: with no limit on the wait, a full pipe that nobody
  // empties would block the test forever.
  std::thread reader([&] {
    char buf[4096];
    while (got.size() < bytes.size()) {
      const ssize_t n = read(p.fds[0], buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
      if (n < 0) usleep(1000);
    }
  });
  size_t written = 0;
  EXPECT_TRUE(WriteAll(p.fds[1], bytes, -1, &written));
  reader.join();
  EXPECT_EQ(written, bytes.size());
  EXPECT_EQ(got, bytes);
}

TEST(WriteAll, GivesUpOnceTheTimeIsOutAndSaysHowMuchWasTaken) {
  Pipe p;
  const long capacity = fcntl(p.fds[1], F_GETPIPE_SZ);
  // One pipeful goes in and 100 bytes are left over, so the 50 ms must run out.
  const std::string bytes(static_cast<size_t>(capacity) + 100, 'x');
  size_t written = 0;
  errno = 0;
  EXPECT_FALSE(WriteAll(p.fds[1], bytes, 50, &written));
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_EQ(written, static_cast<size_t>(capacity));
}

TEST(WriteAll, AFailedWriteKeepsItsErrno) {
  Pipe p;
  close(p.fds[0]);
  // Keeps the destructor from closing this number a second time.
  p.fds[0] = -1;
  // By default SIGPIPE would end the test process before write could return EPIPE.
  signal(SIGPIPE, SIG_IGN);
  errno = 0;
  EXPECT_FALSE(WriteAll(p.fds[1], "abc"));
  EXPECT_EQ(errno, EPIPE);
  signal(SIGPIPE, SIG_DFL);
}

}  // namespace
}  // namespace host
