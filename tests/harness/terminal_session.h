// End-to-end harness: runs a built program in a pseudo-terminal (80 x 25 unless the options say
// otherwise, resized on request) in front of a real terminal emulator (libvterm) in a dark or
// light theme, types keys as a terminal sends them and reads the emulator's screen cells, its
// scrollback and its bells. Also a stream-mode runner for piped sessions.
//
// The child gets LANG=C.UTF-8 (LC_ALL and LC_CTYPE removed) unless the options say otherwise.
// Type() waits, the first time, until the program has put the terminal in raw mode, so keys
// typed before it is ready are not echoed by the line discipline. Waits are on conditions
// with time-outs; nothing here sleeps for correctness except the pause after a lone Esc.
//
// Every time-out (the defaults and those a test gives) is multiplied by TimeoutScale(), so
// that a sanitizer build on a busy machine is not mistaken for a hung program. Waits return as
// soon as their condition holds: a long time-out costs nothing when the test passes.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

/// Path of a built program or tool (build/bin/NAME), from QX_BIN_DIR.
std::string BinPath(std::string_view name);
/// Path in the source tree, from QX_SOURCE_DIR.
std::string SourcePath(std::string_view relative);

/// QX_TEST_TIMEOUT_SCALE (a number, at least 1) when set; otherwise 3 in a sanitizer build,
/// else 1.
double TimeoutScale();
/// A time-out multiplied by TimeoutScale().
std::chrono::milliseconds Scaled(std::chrono::milliseconds timeout);

struct ScreenCell {
  std::string text;  // UTF-8 of the glyph ("" for an erased cell)
  int fg = -1;       // palette index 0..255, -1 for the terminal's default, -2 for RGB
  int bg = -1;
  uint32_t fg_rgb = 0;  // the colours as the user sees them (0xRRGGBB), theme included
  uint32_t bg_rgb = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

/// The terminal's own colours: light grey on black, or black on white.
enum class Theme { kDark, kLight };

struct SessionOptions {
  std::vector<std::string> args{};
  std::string cwd{};                         // default: the current directory
  std::map<std::string, std::string> env{};  // added to (or replacing in) the environment
  std::vector<std::string> unset_env{};      // removed from the environment
  std::string term = "xterm-256color";
  int rows = 25;
  int cols = 80;
  Theme theme = Theme::kDark;
  /// The shell stays after the program has ended, as a user's does: what the program left
  /// running (a child it did not wait for) keeps the terminal and can still be typed to.
  bool shell_stays = false;
};

/// Keys as a terminal sends them.
namespace key {
extern const std::string kEnter, kEsc, kBackspace, kTab;
extern const std::string kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel;
extern const std::string kCtrlLeft, kCtrlRight, kCtrlHome, kCtrlEnd;
extern const std::string kF1, kCtrlC;
std::string Ctrl(char letter);  // Ctrl('P') is code 16
}  // namespace key

class TerminalSession {
 public:
  explicit TerminalSession(const std::string& program, SessionOptions options = {});
  ~TerminalSession();  // kills the program if it still runs
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  /// Sends one key's sequence in one write (a lone Esc is followed by a pause so that it
  /// stays a lone Esc), then lets the program's output reach the emulator.
  void Type(std::string_view key_sequence);
  /// Types each character of text as its own key.
  void TypeText(std::string_view text);
  /// Types a line for a program that reads it in the terminal's cooked mode (a script's
  /// read), at once: Type waits first for a program to take the terminal raw.
  void TypeLine(std::string_view line);
  /// Sends a signal to the program (SIGINT, SIGTERM, SIGHUP, SIGTSTP); SIGCONT goes to its
  /// whole process group, as a shell resumes a job.
  void Signal(int signo);
  /// Resizes the terminal as a user drags its window: the emulator takes the new size (keeping
  /// what it can, as emulators do) and the program gets SIGWINCH from the kernel.
  void Resize(int cols, int rows);

  /// Waits until text appears anywhere on the screen; false on time-out.
  bool WaitForText(std::string_view text,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  /// Waits until condition() holds, reading the program's output meanwhile; false on time-out.
  bool WaitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  /// Waits until the program has been quiet (no output) for `quiet`.
  void Settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(150));
  /// Waits until the program has read every key typed so far and waits for the next one in
  /// the terminal, and its output up to then has reached the emulator: after a key, its answer
  /// to that key is on the screen. False on time-out or when the program ended.
  bool WaitForInputWait(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  /// Waits until the program has stopped (after SIGTSTP), as a shell learns it; false on
  /// time-out or when it ended instead.
  bool WaitForStop(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  /// Waits for the program to end; returns its exit code (128 + signal when killed), or -1 on
  /// time-out.
  int WaitForExit(std::chrono::milliseconds timeout = std::chrono::milliseconds(20000));

  std::string RowText(int row) const;  // row from 1, trailing blanks removed
  std::string ScreenText() const;      // all rows joined with '\n'
  int Rows() const;
  int Cols() const;
  /// The rows that scrolled off the top into the emulator's scrollback, oldest first, as RowText.
  std::vector<std::string> Scrollback() const;
  /// How many times the terminal rang its bell.
  int Bells() const;
  ScreenCell Cell(int col, int row) const;  // both from 1
  int CursorCol() const;                    // from 1
  int CursorRow() const;
  /// Every byte the program wrote to the terminal so far, and a mark to count from.
  const std::string& Output() const;
  size_t OutputMark() const { return Output().size(); }
  /// The terminal modes of the pseudo-terminal as `stty -g` prints them.
  std::string TerminalModes() const;
  /// The modes the terminal had before the program started (cooked, echoing, UTF-8), to compare
  /// TerminalModes() with once the program has ended.
  std::string InitialTerminalModes() const;
  /// Feeds bytes to the emulator as if another program (a shell) wrote them to the terminal.
  void EmulatorWrite(std::string_view bytes);
  /// Whether the emulator shows the cursor (the program may hide it).
  bool CursorVisible() const;
  /// True while the program has not ended.
  bool Running();
  int Pid() const;
  /// The program's peak resident memory in KiB (so far while it runs, in all once it ended).
  long PeakRssKb() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

struct StreamResult {
  int exit_code = -1;
  std::string output;  // stdout and stderr as written
};

/// Holds the suite's lock on a file, as another station's program would, while it lives.
class FileHolder {
 public:
  explicit FileHolder(const std::string& path);
  ~FileHolder();
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;

 private:
  int fd_ = -1;
};

/// When the tests run as root, who may write read-only files and into read-only directories,
/// makes program and args run it as the unprivileged user nobody (through setpriv), so that a
/// test about permissions sees what a user sees; leaves them alone otherwise. False when nobody
/// cannot run the program here (the test's directories must be open to nobody as well).
bool AsUnprivileged(std::string& program, std::vector<std::string>& args);

/// Runs a program with its standard input from `input` and its output into a pipe (stream
/// mode), in cwd, and waits for it. The program has no controlling terminal. On time-out it is
/// killed and exit_code is -1.
StreamResult RunStream(const std::string& program, const std::vector<std::string>& args,
                       std::string_view input, const std::string& cwd = "",
                       const std::map<std::string, std::string>& env = {},
                       std::chrono::milliseconds timeout = std::chrono::milliseconds(60000));

}  // namespace harness
