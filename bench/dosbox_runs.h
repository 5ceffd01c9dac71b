// What the benchmarks that run DOSBox share: finding it, the clock, DOSBox's own start and end
// (the floor), and qxprobe's first act (TAIL.OUT).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/child.h"
#include "host/os/child.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

/// DOSBox's program file; empty, and said so, when it is not installed.
inline std::string DosboxOrSay() {
  const std::string dosbox = host::FindOnPath("dosbox");
  if (dosbox.empty()) std::printf("dosbox is not installed (make deps installs it)\n");
  return dosbox;
}

/// A watch on the files created in dir (for MsToTail); -1 when none can be had.
inline int WatchCreations(const std::string& dir) {
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch >= 0 && inotify_add_watch(watch, dir.c_str(), IN_CREATE) >= 0) return watch;
  if (watch >= 0) close(watch);
  return -1;
}

/// Milliseconds from t0 until TAIL.OUT is created in the watched directory; -1 after 30 s
/// without. With `out` (a terminal's master side, or a pipe), the child's output is read
/// meanwhile and a cursor position query on it answered.
inline double MsToTail(int watch, Clock::time_point t0, int out = -1) {
  const auto deadline = t0 + std::chrono::seconds(30);
  while (Clock::now() < deadline) {
    pollfd p[2] = {{watch, POLLIN, 0}, {out, POLLIN, 0}};
    if (poll(p, 2, 1000) <= 0) continue;
    if (p[1].revents != 0) {
      char buf[4096];
      const ssize_t n = read(out, buf, sizeof buf);
      if (n > 0 && memmem(buf, static_cast<size_t>(n), "\x1b[6n", 4) != nullptr) {
        (void)!write(out, "\x1b[1;1R", 6);
      }
    }
    if (p[0].revents == 0) continue;
    alignas(inotify_event) char buf[4096];
    const ssize_t n = read(watch, buf, sizeof buf);
    for (ssize_t at = 0; at < n;) {
      auto* ev = reinterpret_cast<inotify_event*>(buf + at);
      if (ev->len > 0 && strcmp(ev->name, "TAIL.OUT") == 0) return MsSince(t0);
      at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
    }
  }
  return -1;
}

/// `dosbox -c exit` in dir, headless, its configuration written there: DOSBox's own start and
/// end in milliseconds; -1 when it failed.
inline double DosboxFloorMs(const std::string& dosbox, const std::string& dir) {
  std::vector<std::string> env = EnvironmentWithout(
      {"DISPLAY", "WAYLAND_DISPLAY", "HOME", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"});
  env.insert(env.end(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + dir});
  const auto t0 = Clock::now();
  if (Wait(Spawn({dosbox, "-c", "exit"}, env, dir, -1, -1)) != 0) return -1;
  return MsSince(t0);
}

}  // namespace bench
