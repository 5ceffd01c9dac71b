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

/// What the job-control shell between the harness and the program reports, one write each.
struct JobEvent {
  enum Kind : int { kStarted, kStopped, kContinued, kEnded };
  int kind = kStarted;
  int pid = 0;     // the program
  int status = 0;  // the wait status
  long max_rss_kb = 0;
};
/// In a fresh child of the harness: becomes a session leader with the slave side of the
/// pseudo-terminal as its controlling terminal, starts the program in its own foreground
/// process group, and reports it on event_fd until it ends. That is what a job-control shell
/// does, and it keeps the program's process group from being orphaned, so that SIGTSTP with
/// its default action stops the program as in a user's shell. With `stays`, it goes on after
/// the program's end, as a user's shell does, so that what the program left running keeps
/// its terminal (until the shell is killed). Does not return.
[[noreturn]] void RunJobShell(int slave, const ExecPlan& plan, int event_fd, bool stays = false);

/// Terminal modes as `stty -g` prints them.
std::string FormatModes(const termios& t);

}  // namespace harness
