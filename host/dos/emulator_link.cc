/*
 * Runs an emulator as a child process and exchanges bytes with it over non-blocking loopback
 * sockets. ListenOnLoopback fills a Listener, AcceptConnection takes sockets from it, and
 * ReadConnection and SendConnection move the bytes. StartEmulator fills an EmulatorRun whose pid
 * stays set until EmulatorEnded or StopEmulator has reaped the child. A successful start leaves
 * SIGTERM and SIGHUP blocked, so PassEndingSignals has to follow.
 */
#include "host/dos/emulator_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/terminal/tty.h"

namespace host {

namespace {

// A child killed by SIGKILL (9) gives 137; one that exited gives its own code, 0 to 255.
int StatusOf(int raw) { return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw); }

// A handle readable once the process has ended (a pidfd); -1 where the kernel has none.
int ProcessHandle(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

}  // namespace

bool ListenOnLoopback(Listener& listener) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose; getsockname below writes the chosen port back into addr.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    // close may overwrite errno, which tells the caller why listening failed.
    const int saved = errno;
    close(fd);
    errno = saved;
    return false;
  }
  listener.handle = fd;
  listener.port = ntohs(addr.sin_port);
  return true;
}

int AcceptConnection(const Listener& listener) {
  if (listener.handle < 0) return -1;
  // An accepted socket does not inherit the listener's non-blocking flag, and without it recv in
  // ReadConnection would wait.
  const int fd = accept4(listener.handle, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd >= 0) {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  return fd;
}

int ReadConnection(int handle, std::string& out, size_t max) {
  char buf[4096];
  size_t total = 0;
  while (total < max) {
    // With max 5000 the first recv asks for 4096 bytes and, if it gets them, the next for 904.
    const ssize_t n = recv(handle, buf, std::min(sizeof buf, max - total), 0);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
      total += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    return total > 0 ? static_cast<int>(total) : -1;  // the end now, or at the next read
  }
  return static_cast<int>(total);
}

bool SendConnection(int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE. On false, a first part
    // of the bytes may already have gone out.
    const ssize_t n = send(handle, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void CloseHandle(int& handle) {
  if (handle >= 0) close(handle);
  handle = -1;
}

std::string RandomBytes(size_t n) {
  std::string out(n, '\0');
  size_t got = 0;
  while (got < n) {
    const ssize_t r = getrandom(out.data() + got, n - got, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return {};
    got += static_cast<size_t>(r);
  }
  return out;
}

int StartEmulator(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  int log_fd, EmulatorRun& run) {
  // posix_spawnp wants writable char pointers; these point into the copies, which must stay
  // unchanged until the spawn.
  std::vector<std::string> args = argv, vars = env;
  std::vector<char*> cargv, cenv;
  for (std::string& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (std::string& e : vars) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  // Until they can be passed on: the emulator is not to be left behind.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  // Blocked before the spawn, so a signal arriving in between stays pending instead of ending this
  // process while the child runs on.
  sigprocmask(SIG_BLOCK, &ending, nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  // The child would otherwise inherit the blocked mask and any ignored signals, and StopEmulator's
  // SIGTERM would not reach it.
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (log_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, log_fd, 1);
    posix_spawn_file_actions_adddup2(&actions, log_fd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, cargv[0], &actions, &attr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    // With no child to protect, the signals act on this process again.
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    return rc;
  }
  run.pid = pid;
  run.handle = ProcessHandle(pid);
  if (run.handle >= 0) fcntl(run.handle, F_SETFD, FD_CLOEXEC);
  return 0;
}

bool EmulatorEnded(EmulatorRun& run, int& status) {
  // A run already over leaves status untouched, which is why StopEmulator starts from 0.
  if (run.pid < 0) return true;
  int raw = 0;
  pid_t got;
  while ((got = waitpid(run.pid, &raw, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (got == 0) return false;
  status = got < 0 ? 255 : StatusOf(raw);
  run.pid = -1;
  CloseHandle(run.handle);
  return true;
}

int StopEmulator(EmulatorRun& run, int grace_ms) {
  int status = 0;
  if (EmulatorEnded(run, status)) return status;
  kill(run.pid, SIGTERM);
  // The default 2000 ms gives up to 200 looks, 10 ms apart; poll without descriptors merely
  // sleeps.
  for (int waited = 0; waited < grace_ms; waited += 10) {
    if (EmulatorEnded(run, status)) return status;
    poll(nullptr, 0, 10);
  }
  // The child is not reaped yet, so its pid cannot have passed to another process.
  kill(run.pid, SIGKILL);
  int raw = 0;
  while (waitpid(run.pid, &raw, 0) < 0 && errno == EINTR) {
  }
  run.pid = -1;
  CloseHandle(run.handle);
  return StatusOf(raw);
}

void PassEndingSignals(const EmulatorRun& run) {
  // The pid goes first: unblocking delivers a pending signal before sigprocmask returns.
  tty::PassEndingSignalsTo(run.pid);
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  sigprocmask(SIG_UNBLOCK, &ending, nullptr);
}

// Once the child is reaped, its pid may be reused, and a signal passed on would hit a stranger.
void StopPassingEndingSignals() { tty::PassEndingSignalsTo(0); }

}  // namespace host
