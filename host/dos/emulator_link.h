// What qx-dosbox needs from the host to talk with its DOS side while the emulator runs: a
// listener on 127.0.0.1 that the emulator's serial port connects to, its connections, random
// bytes for the run's secret, and the emulator started without waiting for it (its end a
// handle to wait on, beside the others).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// A TCP listener on 127.0.0.1 only, on a port the system picks.
struct Listener {
  int handle = -1;
  int port = 0;
};
/// False (errno kept) when none can be had.
bool ListenOnLoopback(Listener& listener);
/// A connection waiting on the listener, or -1 when none is.
int AcceptConnection(const Listener& listener);
/// Reads what a connection has, without waiting: the number of bytes appended (at most max),
/// 0 when nothing is there now, -1 once it has ended.
int ReadConnection(int handle, std::string& out, size_t max = 65536);
/// Sends bytes without waiting; false when the connection cannot take them all.
bool SendConnection(int handle, std::string_view bytes);
/// Closes a listener's or connection's handle, and forgets it (-1).
void CloseHandle(int& handle);

/// n bytes from the system's random source; empty when it has none.
std::string RandomBytes(size_t n);

/// An emulator that runs while we go on: its process, and a handle that is readable once it
/// has ended.
struct EmulatorRun {
  int pid = -1;
  int handle = -1;
};
/// Starts argv as RunAndWait does (standard input from /dev/null, output into log_fd), but
/// does not wait: 0, or the errno of a start that failed. SIGTERM and SIGHUP are held back from
/// then on, until PassEndingSignals.
int StartEmulator(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  int log_fd, EmulatorRun& run);
/// SIGTERM and SIGHUP go on to the emulator from now on (one held back meanwhile at once), so
/// that it ends and what is ours can be cleaned up; the one that came is then tty's
/// TakeEndingSignal. After the emulator: StopPassingEndingSignals.
void PassEndingSignals(const EmulatorRun& run);
void StopPassingEndingSignals();
/// Whether it has ended; then its status (128 + signal when killed) and the run is over.
bool EmulatorEnded(EmulatorRun& run, int& status);
/// Ends it (SIGTERM, SIGKILL when it is still there after grace_ms) and waits: its status.
int StopEmulator(EmulatorRun& run, int grace_ms = 2000);

}  // namespace host
