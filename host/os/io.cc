/*
 * Writes a whole buffer to a descriptor, retrying short and interrupted writes and polling when a
 * non-blocking one is full.
 */
#include "host/os/io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "host/os/clock.h"

namespace host {

bool WriteAll(int fd, std::string_view bytes, int timeout_ms, size_t* written) {
  // Fixed once, so all the waits together share timeout_ms instead of each getting it anew.
  const int64_t deadline = timeout_ms < 0 ? -1 : NowMs() + timeout_ms;
  if (written != nullptr) *written = 0;
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      if (written != nullptr) *written += static_cast<size_t>(n);
      continue;
    }
    // Trying again after a write of nothing could loop forever.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    // A descriptor that does not wait: here we wait until it takes more, or the time is up.
    int wait_ms = -1;
    if (deadline >= 0) {
      const int64_t left = deadline - NowMs();
      if (left <= 0) {
        errno = EAGAIN;
        return false;
      }
      wait_ms = static_cast<int>(left);
    }
    pollfd p{fd, POLLOUT, 0};
    const int ready = poll(&p, 1, wait_ms);
    // poll leaves errno alone when it times out. After EINTR the loop writes again and works out
    // the time left afresh.
    if (ready == 0) errno = EAGAIN;
    if (ready == 0 || (ready < 0 && errno != EINTR)) return false;
  }
  return true;
}

}  // namespace host
