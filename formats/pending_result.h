// Cleaning up after a failed file operation without losing its pending I/O result.
#pragma once

#include "host/dos/dos.h"

namespace formats {

/// Runs cleanup (a close) with the pending result taken beforehand and put back
/// afterwards, so that the caller still reports the first failure.
template <typename Cleanup>
void KeepingResult(host::Dos& dos, Cleanup cleanup) {
  int error = dos.IoResult();
  cleanup();
  dos.IoResult();
  dos.SetIoResult(error);
}

}  // namespace formats
