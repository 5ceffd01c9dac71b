/*
 * Starts child programs with posix_spawnp and turns their wait status into one exit number. A
 * ChildStart gathers descriptor actions, which the child carries out in the order they were added,
 * so a later one for the same target wins. Start then runs the program and closes the descriptors
 * handed over; the destructor closes them if Start was never called.
 */
#include "host/os/child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace host {
namespace {

// The lowest descriptor number a file kept by the child is given.
constexpr int kKeptFdFloor = 10;

}  // namespace

ChildStart::ChildStart(std::vector<std::string> environment)
    : environment_(std::move(environment)) {
  posix_spawnattr_init(&attr_);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr_, &all);
  posix_spawnattr_setsigmask(&attr_, &none);
  // The two sets count only with these flags; without them the child would inherit our blocked
  // mask and ignored signals.
  posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_init(&actions_);
}

ChildStart::~ChildStart() {
  CloseHanded();
  posix_spawn_file_actions_destroy(&actions_);
  posix_spawnattr_destroy(&attr_);
}

// From here fd belongs to this object: a caller that also closed it could hit an unrelated file
// given the same number.
void ChildStart::Hand(int fd, std::initializer_list<int> targets) {
  Share(fd, targets);
  handed_.push_back(fd);
}

void ChildStart::Share(int fd, std::initializer_list<int> targets) {
  for (int target : targets) posix_spawn_file_actions_adddup2(&actions_, fd, target);
}

void ChildStart::Open(int target, const char* path, int flags) {
  posix_spawn_file_actions_addopen(&actions_, target, path, flags, 0);
}

void ChildStart::Keep(int fd) {
  const int high = fcntl(fd, F_DUPFD_CLOEXEC, kKeptFdFloor);
  if (high < 0) return;
  // Duplicating a number onto itself clears close-on-exec in the child only, so the file survives
  // the exec there.
  posix_spawn_file_actions_adddup2(&actions_, high, high);
  handed_.push_back(high);
}

void ChildStart::CloseHanded() {
  for (int fd : handed_) close(fd);
  handed_.clear();
}

int ChildStart::Start(const std::vector<std::string>& argv, pid_t& pid) {
  std::vector<std::string> args = argv;
  std::vector<char*> cargv;
  for (std::string& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::vector<char*> cenv;
  for (std::string& e : environment_) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  // posix_spawnp takes a name with a "/" as the path it is.
  const int rc = posix_spawnp(&pid, cargv[0], &actions_, &attr_, cargv.data(), cenv.data());
  // With our copy of a pipe's write end closed, a reader here can see end of file when the child
  // ends.
  CloseHanded();
  return rc;
}

bool IsExecutable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string FindOnPath(const std::string& name) {
  const char* path = getenv("PATH");
  std::string_view dirs = path == nullptr ? "/usr/local/bin:/usr/bin:/bin" : path;
  while (true) {
    size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    // An empty entry in PATH, as between the colons of "/bin::/usr/bin", means the current
    // directory.
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (IsExecutable(candidate)) return candidate;
    if (colon == std::string_view::npos) return {};
    dirs.remove_prefix(colon + 1);
  }
}

int ExitStatusOf(int wait_status) {
  return WIFSIGNALED(wait_status) ? 128 + WTERMSIG(wait_status) : WEXITSTATUS(wait_status);
}

int WaitForChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return ExitStatusOf(status);
}

// A true answer has also reaped the child, so pid must not be waited for again.
bool ChildHasEnded(pid_t pid, int& status) {
  int raw = 0;
  const pid_t r = waitpid(pid, &raw, WNOHANG);
  if (r == 0 || (r < 0 && errno == EINTR)) return false;
  status = r < 0 ? 255 : ExitStatusOf(raw);
  return true;
}

}  // namespace host
