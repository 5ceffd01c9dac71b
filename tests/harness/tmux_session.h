// A real tmux for the end-to-end tests, on a server and socket of its own (in a scratch
// directory, so that tests running at the same time never meet): one window running a command,
// keys sent as a user types them, and its history, which is what a user scrolls back through.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/testing/scratch_dir.h"

namespace harness {

struct TmuxOptions {
  std::string cwd{};
  std::map<std::string, std::string> env{};  // added to the command's environment
  int cols = 80;
  int rows = 24;
};

class TmuxSession {
 public:
  /// Starts the server with a window of cols x rows running `command` through the shell (a
  /// shell of its own for a command ""), TERM=tmux-256color, the window kept when it ends.
  explicit TmuxSession(const std::string& command, TmuxOptions options = {});
  ~TmuxSession();  // ends the server and what runs in it
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  /// Types the text as it is.
  void Type(std::string_view text);
  /// Presses a key by tmux's name for it: "Enter", "C-z", "BSpace", "Home", "End".
  void Press(const std::string& key, int times = 1);
  /// Resizes the window, as a user drags the terminal's corner.
  void Resize(int cols, int rows);

  /// The rows of the history, oldest first, then those of the window; trailing blanks removed.
  std::vector<std::string> Lines();
  /// The window's rows only.
  std::vector<std::string> Screen();
  /// How many of Lines() are exactly `line`.
  int CountLines(const std::string& line);
  /// Waits until condition() holds; false on time-out.
  bool WaitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  /// Waits until a row of the window holds text.
  bool WaitForText(std::string_view text,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  /// Waits until the window has not changed for `quiet`.
  void Settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(150));

 private:
  std::string Run(const std::vector<std::string>& args);
  std::vector<std::string> Capture(bool with_history);

  host::testing::ScratchDir dir_{{.prefix = "qxtmux"}};
  std::string socket_;
};

/// Whether tmux is installed (the tests that need it are skipped without it).
bool TmuxInstalled();

}  // namespace harness
