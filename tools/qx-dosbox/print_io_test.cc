// The listener DOSBox's serial ports connect to: on 127.0.0.1, and taking a connection only from
// the process it serves (or one that descends from it), so that no other local program can
// receive or forge what a station prints.
#include "tools/qx-dosbox/print_io.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace dosbox {
namespace {

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  return fd;
}

bool Waiting(int listener) {
  pollfd p{listener, POLLIN, 0};
  return poll(&p, 1, 5000) == 1;
}

// Closed by the far end: reading ends, or the connection was reset.
bool ClosedByListener(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 5000) != 1) return false;
  char c;
  return read(fd, &c, 1) <= 0;
}

TEST(LoopbackListener, TakesOnlyTheConnectionsOfTheProcessItServes) {
  int port = 0;
  const int listener = ListenOnLoopback(port);
  ASSERT_GE(listener, 0);
  sockaddr_in bound{};
  socklen_t len = sizeof bound;
  getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &len);
  EXPECT_EQ(bound.sin_addr.s_addr, htonl(INADDR_LOOPBACK));  // no other machine reaches it

  // A connection from a process that is not the one served (nor descends from it) is closed
  // at once.
  const std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
  WatchedChild other;
  ASSERT_EQ(StartWatched({"sleep", "10"}, env, other), 0);
  const int stranger = Connect(port);
  ASSERT_TRUE(Waiting(listener));
  EXPECT_LT(AcceptFrom(listener, other.pid), 0);
  EXPECT_TRUE(ClosedByListener(stranger));

  // The process served: a shell that connects, and writes a byte.
  WatchedChild served;
  const std::string connect_from_bash =
      "exec 3<>/dev/tcp/127.0.0.1/" + std::to_string(port) + "; printf x >&3; sleep 10";
  ASSERT_EQ(StartWatched({"bash", "-c", connect_from_bash}, env, served), 0);
  ASSERT_TRUE(Waiting(listener));
  const int taken = AcceptFrom(listener, served.pid);
  ASSERT_GE(taken, 0);
  std::string got;
  for (int i = 0; i < 500 && got.empty(); ++i) {
    ReadAvailable(taken, got);
    usleep(10000);
  }
  EXPECT_EQ(got, "x");

  // A process's own connections are its own.
  const int own = Connect(port);
  ASSERT_TRUE(Waiting(listener));
  const int own_taken = AcceptFrom(listener, getpid());
  EXPECT_GE(own_taken, 0);

  for (WatchedChild* child : {&other, &served}) {
    SignalChild(*child, SIGTERM);
    int status = 0;
    while (!ChildEnded(*child, status)) usleep(10000);
    CloseFd(child->output);
  }
  for (int fd : {stranger, taken, own, own_taken, listener}) CloseFd(fd);
}

}  // namespace
}  // namespace dosbox
