/*
 * Two pipes join the test and the run: the run reports on one that it stands at its step, and
 * waits on the other until Release writes a byte or closes it.
 */
#include "host/testing/held_run.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace host::testing {

HeldRun::HeldRun(long k, FileOp only) {
  if (pipe(reached_) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  if (pipe(release_) != 0) {
    // The destructor does not run when a constructor throws, so the first pipe is closed here,
    // after saving errno, which close may change.
    const int error = errno;
    close(reached_[0]);
    close(reached_[1]);
    throw std::system_error(error, std::generic_category(), "pipe");
  }
  plan_ = FaultPlan::HoldAt(k, only, reached_[1], release_[0]);
}

HeldRun::~HeldRun() {
  // Joins the thread before the descriptors it may still use are closed.
  Release();
  for (int fd : {reached_[0], reached_[1], release_[0], release_[1]}) {
    if (fd >= 0) close(fd);
  }
}

void HeldRun::Start(std::function<void()> fn) { thread_ = std::thread(std::move(fn)); }

bool HeldRun::Reached(int ms) {
  pollfd held{reached_[0], POLLIN, 0};
  int n;
  while ((n = poll(&held, 1, ms)) < 0 && errno == EINTR) {
  }
  // A timeout gives 0, so false; the byte stays unread, so asking again still gives true.
  return n == 1;
}

bool HeldRun::Release() {
  if (release_[1] < 0) return true;  // released before
  ssize_t n;
  while ((n = write(release_[1], "g", 1)) < 0 && errno == EINTR) {
  }
  // Closed, the pipe lets the hold go on at its end of file even when the byte never went.
  close(release_[1]);
  // Marks the run as released, so that the destructor neither writes nor closes this end again.
  release_[1] = -1;
  if (thread_.joinable()) thread_.join();
  return n == 1;
}

}  // namespace host::testing
