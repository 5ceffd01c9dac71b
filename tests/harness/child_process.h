// Starting and ending child processes for the harness: environment, exec, exit codes, and the
// terminal-modes text of `stty -g`.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

/// The environment a child gets: ours, with a UTF-8 locale unless the test chose one, the
/// test's additions, and the test's removals.
struct ChildEnv {
  std::map<std::string, std::string> vars;
  void Set(const std::string& name, const std::string& value) { vars[name] = value; }
};
ChildEnv MakeChildEnv(const std::map<std::string, std::string>& additions,
                      const std::vector<std::string>& removals = {});

/// Everything exec needs, built before fork so that the child only makes system calls.
struct ExecPlan {
  std::vector<std::string> argv_storage;
  std::vector<std::string> env_storage;
  std::vector<char*> argv;
  std::vector<char*> envp;
  std::string cwd;
};
ExecPlan MakeExecPlan(const std::vector<std::string>& argv, const ChildEnv& env,
                      const std::string& cwd);
/// In the child after fork: default signals, no inherited descriptors beyond 0-2, cwd, exec.
/// Exits 127 with a message on standard error when it cannot.
[[noreturn]] void ExecChild(const ExecPlan& plan);

/// The exit code of a wait status; 128 + the signal number for a killed process.
int ExitCodeOf(int wait_status);
/// Writes all of bytes, retrying on EINTR and short writes; false on error.
bool WriteAll(int fd, std::string_view bytes);
/// Terminal modes as `stty -g` prints them.
std::string FormatModes(const termios& t);

}  // namespace harness
