/*
 * Drives a private tmux server by running the tmux client once for each operation. The constructor
 * configures the server and then opens the window; typing, resizing and capturing all go through
 * Run, which points the client at this session's socket. Captures come back as rows of text, and
 * the waits poll them until a condition holds, the rows stop changing or time runs out.
 */
#include "tests/harness/tmux_session.h"

#include <sstream>
#include <stdexcept>
#include <thread>

#include "host/os/child.h"
#include "tests/harness/terminal_session.h"

namespace harness {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // On a row of blanks the search gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased; "ab  " is cut from index 2.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace

bool TmuxInstalled() { return !host::FindOnPath("tmux").empty(); }

TmuxSession::TmuxSession(const std::string& command, TmuxOptions options)
    : socket_(dir_.File("socket")) {
  std::vector<std::string> args = {
      "new-session", "-d", "-x", std::to_string(options.cols), "-y", std::to_string(options.rows)};
  if (!options.cwd.empty()) args.insert(args.end(), {"-c", options.cwd});
  for (const auto& [name, value] : options.env) args.insert(args.end(), {"-e", name + "=" + value});
  if (!command.empty()) args.push_back(command);
  // The options first, with the server: the window's program starts with the session.
  Run({"-f",
       "/dev/null",
       "start-server",
       ";",
       "set",
       "-g",
       "default-terminal",
       "tmux-256color",
       ";",
       "set",
       "-g",
       "remain-on-exit",
       "on",
       ";",
       "set",
       "-g",
       "history-limit",
       "10000",
       ";",
       "set",
       "-g",
       "exit-empty",
       "off"});
  // A second client call finds the server still running because exit-empty is off: it has no
  // session until now.
  Run(args);
}

// The body runs before dir_ is destroyed, so the socket is still there to reach the server.
TmuxSession::~TmuxSession() { Run({"kill-server"}); }

std::string TmuxSession::Run(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-S", socket_};
  all.insert(all.end(), args.begin(), args.end());
  return RunStream(host::FindOnPath("tmux"), all, "", "", {}, Scaled(milliseconds(10000))).output;
}

void TmuxSession::Type(std::string_view text) {
  // With -l the text is not looked up as key names: "Enter" arrives as five letters.
  Run({"send-keys", "-t", "0", "-l", std::string(text)});
}

void TmuxSession::Press(const std::string& key, int times) {
  std::vector<std::string> args = {"send-keys", "-t", "0"};
  for (int i = 0; i < times; ++i) args.push_back(key);
  Run(args);
}

void TmuxSession::Resize(int cols, int rows) {
  Run({"resize-window", "-t", "0", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::vector<std::string> TmuxSession::Capture(bool with_history) {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "0"};
  // After the command name, -S is the first row to capture, and "-" means the start of the
  // history.
  if (with_history) args.insert(args.end(), {"-S", "-"});
  return SplitLines(Run(args));
}

std::vector<std::string> TmuxSession::Lines() { return Capture(true); }
std::vector<std::string> TmuxSession::Screen() { return Capture(false); }

int TmuxSession::CountLines(const std::string& line) {
  int n = 0;
  // Rows have lost their trailing blanks, so a line that ends in one matches nothing.
  for (const std::string& l : Lines()) n += l == line;
  return n;
}

bool TmuxSession::WaitUntil(const std::function<bool()>& condition, milliseconds timeout) {
  const auto deadline = Clock::now() + Scaled(timeout);
  for (;;) {
    // Tested before the deadline, so the condition is tried at least once even with a zero
    // timeout.
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
}

bool TmuxSession::WaitForText(std::string_view text, milliseconds timeout) {
  return WaitUntil(
      [&] {
        // Each row is searched alone: text that wraps onto the next row is not found.
        for (const std::string& row : Screen())
          if (row.find(text) != std::string::npos) return true;
        return false;
      },
      timeout);
}

void TmuxSession::Settle(milliseconds quiet) {
  std::vector<std::string> last = Lines();
  auto since = Clock::now();
  const auto cap = Clock::now() + Scaled(milliseconds(10000));
  while (Clock::now() - since < quiet && Clock::now() < cap) {
    std::this_thread::sleep_for(milliseconds(20));
    std::vector<std::string> now = Lines();
    if (now != last) {
      last = std::move(now);
      // A change restarts the quiet period, but cap stays fixed, so constant output cannot hold
      // the loop forever.
      since = Clock::now();
    }
  }
}

}  // namespace harness
