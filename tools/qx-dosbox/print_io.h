// qx-dosbox's own calls to the system to carry what a DOS program prints: a listener on
// 127.0.0.1 that takes connections from one process only, connections to printers, files and
// serial lines, the spooler's command, the emulator as a child we watch, and the signals that
// end a run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dosbox {

/// A TCP listener on 127.0.0.1 at a free port (in port); -1 with errno on failure.
int ListenOnLoopback(int& port);
/// The connection waiting on listener when it comes from process pid or one of its
/// descendants; another is closed at once. -1 when there is none to take.
int AcceptFrom(int listener, int pid);

/// A connection to host:port made within timeout_ms; -1 with why.
int ConnectTcp(const std::string& host, int port, int timeout_ms, std::string& why);
/// Opens path to append to: a regular file (created when missing, unless it is under /dev), a
/// device as it is (a serial line in raw mode at the speed it has); never a directory. -1 with
/// why.
int OpenToPrint(const std::string& path, bool serial, std::string& why);
/// What --check says of a path without creating or changing anything (a serial line is opened
/// and closed); empty when it can be printed to, else why not.
std::string CheckPrintPath(const std::string& path, bool serial);
/// Writes all of bytes, waiting at most timeout_ms in all for a destination that takes no more;
/// false with why. written says how many it took.
bool WriteAllWithin(int fd, std::string_view bytes, int timeout_ms, std::string& why,
                    size_t* written = nullptr);
/// Appends what fd has without waiting; false at its end or on an error.
bool ReadAvailable(int fd, std::string& out);
void CloseFd(int fd);
/// Appends bytes to a file made when missing (0600); false with errno.
bool AppendToFile(const std::string& path, std::string_view bytes);
/// The regular files of a directory whose names start with prefix, sorted.
std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix);
bool RemoveFile(const std::string& path);

/// Runs argv (argv[0] looked up on PATH) with input on its standard input and waits; its
/// output (both streams) in output. 0 with the exit status, or the errno of a start that failed.
int RunWithInput(const std::vector<std::string>& argv, std::string_view input, std::string& output,
                 int& status);

/// A child whose output comes to us through a pipe, and that we watch without blocking.
struct WatchedChild {
  int pid = -1;
  int output = -1;  // its standard output and error; -1 once at their end
};
/// Starts argv (argv[0] looked up on PATH) with env and standard input from /dev/null. 0, or
/// the errno of a start that failed.
int StartWatched(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 WatchedChild& child);
/// True, with the exit status (128 + signal when killed), once the child has ended.
bool ChildEnded(WatchedChild& child, int& status);
void SignalChild(const WatchedChild& child, int signal);

/// Waits until one of fds can be read, or timeout_ms; ready[i] says which.
void WaitForInput(const std::vector<int>& fds, int timeout_ms, std::vector<bool>& ready);

/// While it lives, SIGTERM, SIGHUP and SIGINT are noted instead of ending us, and SIGQUIT is
/// ignored (children get them all at their defaults).
class EndingSignals {
 public:
  EndingSignals();
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;
  /// Readable when a signal came.
  int fd() const;
  /// The signals that came since the last call, in order.
  std::vector<int> Take();
};
/// A connection or pipe closed at the far end is a failed write, not our end.
void IgnoreBrokenPipes();
/// A line end on standard error when it is a terminal: what follows a Ctrl-C that the terminal
/// echoed as "^C" starts a line of its own.
void EndLineOnTerminal();

/// This station's name (the host name), for the names of files it keeps.
std::string StationName();

}  // namespace dosbox
