// The steady clock the host and the tools time their waits by.
#pragma once

#include <time.h>

#include <cstdint>

namespace host {

/// Milliseconds of a clock that only goes forward (not the time of day).
inline int64_t NowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace host
