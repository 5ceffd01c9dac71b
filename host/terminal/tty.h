// The operating system under the console: terminal modes, terminfo, signals, reading and
// writing the terminal. Signal handlers only set flags, or restore the terminal and re-raise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/terminal/term_caps.h"

namespace host::tty {

struct TerminalInfo {
  TermCaps caps;
  std::vector<std::pair<std::string, int>> keys;  // terminfo key strings and their scan codes
  std::string keypad_on;                          // smkx
  std::string keypad_off;                         // rmkx
  bool found = false;                             // TERM has a terminfo entry
  /// The cursor can be placed (the entry has cup, or there is no entry: ANSI assumed); a
  /// terminal that cannot (TERM=dumb) gets the plain character stream.
  bool addressable = true;
};

/// The terminal's strings and capabilities from the terminfo entry `term` (nullptr: TERM's)
/// for the terminal on fd, and whether it takes 24-bit colour (COLORTERM); ANSI defaults
/// without an entry.
TerminalInfo LoadTerminalInfo(const char* term = nullptr, int fd = 1);
/// Whether the locale's character set is UTF-8.
bool LocaleIsUtf8();
/// Whether standard output is a terminal that shows UTF-8.
bool OutputIsUtf8Terminal();

/// The terminal on fd opened once more, for this program alone and without waiting in reads
/// (poll waits): Ctrl-C throws away what was typed, and a read waiting for the bytes poll had
/// seen would wait for the next key. fd itself when the terminal cannot be opened again.
int OpenOwnReader(int fd);
/// Takes the terminal: no echo, no line editing, no flow control, no output processing; Ctrl-C
/// and Ctrl-Z still raise their signals. The modes found are kept for RestoreModes.
bool EnterRawMode(int fd);
/// Puts back the modes found (async-signal-safe inside).
void RestoreModes();
/// Whether Ctrl-C, Ctrl-Z and Ctrl-\\ raise their signals in our modes (they do unless told
/// otherwise); off, they are bytes like any other key's.
void SetSignalKeys(bool on);
/// The bytes that undo what the program set on the terminal (pen, cursor); signal
/// handlers write them on the way out while the terminal is taken.
void SetResetSequence(std::string_view bytes);

/// Ctrl-C, SIGINT, SIGTERM, SIGHUP, SIGQUIT, Ctrl-Z, SIGCONT and window size changes.
void InstallSignalHandlers();
/// While a child program runs, Ctrl-C and Ctrl-\\ are the child's alone (as with system()).
void IgnoreBreakSignals(bool ignore);
/// While a child program runs, SIGTERM and SIGHUP are passed on to it, so that nothing of ours
/// runs on unseen once we are told to end; pid 0 puts the handlers found back.
void PassEndingSignalsTo(int pid);
/// The ending signal passed on since (taking it clears it), or 0.
int TakeEndingSignal();
/// Ends the program as signo ends one, the terminal's modes put back first.
[[noreturn]] void EndBySignal(int signo);
/// Throws away what was typed and not yet read.
void DiscardInput(int fd);
bool TakeBreakSignal();
bool TakeResumeSignal();
bool TakeResizeSignal();

/// The terminal's size; false when it cannot be told.
bool WindowSize(int fd, int& cols, int& rows);
/// Reads what is there within timeout_ms (-1 waits for ever): the number of bytes appended,
/// 0 on time-out, a signal or one of `others` becoming readable, -1 at the end of the input.
/// With fd -1, only waits.
int ReadSome(int fd, std::string& out, int timeout_ms, const std::vector<int>& others = {});
/// Takes the first cursor position report (ESC [ row ; col R) out of bytes read from the
/// terminal, leaving every other byte in place; false when there is none (yet).
bool TakeCursorReport(std::string& got, int& col, int& row);
/// Waits at most timeout_ms for the answer to the cursor position query (ESC [ 6 n) sent
/// before; every other byte read meanwhile goes to typeahead. False when no answer came in time.
bool AwaitCursorReport(int in_fd, int timeout_ms, int& col, int& row, std::string& typeahead);

/// Sleeps at most ms milliseconds; true when a signal ended the sleep early.
bool WaitForSignal(int ms);

}  // namespace host::tty
