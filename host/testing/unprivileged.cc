/*
 * Runs a function directly, or as root in a forked child that gives up its privileges and passes
 * the result back as its exit status.
 */
#include "host/testing/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace host::testing {
namespace {

constexpr uid_t kNobody = 65534;
constexpr int kCouldNotDrop = 255;

}  // namespace

bool RunningAsRoot() { return geteuid() == 0; }

int AsUnprivileged(const std::function<int()>& fn) {
  if (!RunningAsRoot()) return fn();
  const pid_t pid = fork();
  if (pid == 0) {
    // The groups go first: once the user id is dropped, the process may no longer change them.
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
      _exit(kCouldNotDrop);
    }
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(fn() & 0xFF);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == kCouldNotDrop ? -1 : WEXITSTATUS(status);
}

}  // namespace host::testing
