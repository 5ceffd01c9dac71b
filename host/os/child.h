// Starting a child program and waiting for it: the one way the host and the tools do it.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace host {

/// How a child is started: with the environment given and every signal at its default and none
/// blocked, whatever we set up for ourselves; its descriptors are ours where not said otherwise.
class ChildStart {
 public:
  explicit ChildStart(std::vector<std::string> environment);
  ~ChildStart();
  ChildStart(const ChildStart&) = delete;
  ChildStart& operator=(const ChildStart&) = delete;

  /// The child gets fd as each of targets; ours is closed once the child is started.
  void Hand(int fd, std::initializer_list<int> targets);
  /// The child gets fd as each of targets; ours stays open.
  void Share(int fd, std::initializer_list<int> targets);
  /// The child gets path opened with flags as target.
  void Open(int target, const char* path, int flags);
  /// The child gets the open file of fd, open across its exec, at a number clear of those it is
  /// handed (our own fd stays close-on-exec).
  void Keep(int fd);
  /// Adds a NAME=value entry to the environment.
  void AddVariable(std::string entry) { environment_.push_back(std::move(entry)); }

  /// Starts argv (a bare argv[0] looked up on PATH): 0 with its pid, or the errno value of a
  /// start that failed. The descriptors handed are closed either way.
  int Start(const std::vector<std::string>& argv, pid_t& pid);

 private:
  void CloseHanded();

  std::vector<std::string> environment_;
  std::vector<int> handed_;
  posix_spawnattr_t attr_;
  posix_spawn_file_actions_t actions_;
};

/// Whether path is a regular file (links followed) that we may run.
bool IsExecutable(const std::string& path);
/// The first executable file called name in PATH's directories; empty when there is none.
std::string FindOnPath(const std::string& name);

/// The exit status a wait tells of a child that ended: its exit code, or 128 + the signal that
/// ended it.
int ExitStatusOf(int wait_status);
/// Waits for the child to end (again after a signal): its exit status.
int WaitForChild(pid_t pid);
/// Whether the child has ended, without waiting; then its exit status in status (255 when it
/// cannot be told).
bool ChildHasEnded(pid_t pid, int& status);

}  // namespace host
