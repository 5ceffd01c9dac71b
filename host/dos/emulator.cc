#include "host/dos/emulator.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

extern char** environ;

namespace host {

namespace {

// OpenLog compares with greater-than: a log of exactly 1048576 bytes is still appended to, and one
// byte more empties it.
constexpr off_t kLogLimit = 1 << 20;

// Explicit ASCII ranges keep the locale out of the answer. An empty path is refused, so a failed
// RealPath counts as unusable in MakeRunDirectory.
bool PlainPath(std::string_view path) {
  for (char c : path) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '/' || c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return !path.empty();
}

bool MakeDirectories(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The directory itself is the answer, because create_directories also returns false when there
  // was nothing left to create.
  return IsDirectory(dir);
}

}  // namespace

std::string Setting(const char* name) {
  const char* value = getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::vector<std::string> Environment() {
  std::vector<std::string> env;
  // environ itself can be null, for instance after clearenv, hence the first test.
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) env.emplace_back(*e);
  return env;
}

bool ListDirectory(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  while (struct dirent* e = readdir(d)) names.emplace_back(e->d_name);
  closedir(d);
  return true;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExecutable(const std::string& path) {
  return IsFile(path) && access(path.c_str(), X_OK) == 0;
}

std::string RealPath(const std::string& path) {
  // With a null buffer realpath allocates the result with malloc, so it must be freed here.
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string out = real;
  free(real);
  return out;
}

bool MakeRunDirectory(std::string& dir) {
  std::string base = RealPath(Setting("TMPDIR"));
  // The check is on the resolved path: a TMPDIR that is a plain link to a directory with a space
  // in its name still falls back to /tmp.
  if (!PlainPath(base) || !IsDirectory(base)) base = "/tmp";
  std::string name = base + "/qx-dosbox.XXXXXX";
  // mkdtemp writes over the six X's in place and creates the directory with mode 0700. dir is set
  // only on success.
  if (mkdtemp(name.data()) == nullptr) return false;
  dir = name;
  return true;
}

void RemoveRunDirectory(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);  // does not follow symbolic links
}

bool MakeDirectory(const std::string& path) { return mkdir(path.c_str(), 0700) == 0; }

bool MakeLink(const std::string& target, const std::string& link) {
  return symlink(target.c_str(), link.c_str()) == 0;
}

bool WriteNewFile(const std::string& path, std::string_view bytes) {
  // O_EXCL makes an existing name fail, even a link that leads nowhere, so nothing is ever
  // overwritten.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes written counts as failure, otherwise the loop could spin forever.
    ok = n > 0;
    if (ok) bytes.remove_prefix(static_cast<size_t>(n));
  }
  // close comes first in the condition so that the descriptor is released after a failed write
  // too.
  return close(fd) == 0 && ok;
}

bool ReadFileBytes(const std::string& path, std::string& bytes, size_t max) {
  bytes.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[4096];
  bool ok = true;
  // Reaching max is a success, and the rest of the file is left unread: with max 5000 the reads
  // ask for at most 4096 and then 904 bytes.
  while (bytes.size() < max) {
    ssize_t n = read(fd, buf, std::min(sizeof buf, max - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    bytes.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return ok;
}

int OpenLog(const std::string& path) {
  size_t slash = path.rfind('/');
  // A bare name, or one directly under the root such as /log, has no directory to make.
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) {
    return -1;
  }
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) == 0 && st.st_size > kLogLimit && ftruncate(fd, 0) != 0) {
    // An oversized log that cannot be emptied is still a log.
  }
  return fd;
}

void WriteLog(int fd, std::string_view text) {
  // A descriptor of -1 makes this do nothing, so a caller may log without checking whether OpenLog
  // worked.
  while (fd >= 0 && !text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void CloseLog(int fd) {
  if (fd >= 0) close(fd);
}

int RunAndWait(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               int log_fd, int& status) {
  // The spawn call wants writable char pointers. These copies supply them and must not change once
  // the pointers are taken.
  std::vector<std::string> args = argv, vars = env;
  std::vector<char*> cargv, cenv;
  for (std::string& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (std::string& e : vars) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  // Ignored here, at their defaults in the child: Ctrl-C ends the emulator, and we clean up.
  struct sigaction ignore {
  }, old_int{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Set before the spawn, so that there is no moment when the child runs and Ctrl-C would still
  // end this process.
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, so the child would otherwise be deaf to Ctrl-C.
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (log_fd >= 0) {
    // Duplicating also drops close-on-exec, which OpenLog sets, so the child keeps its output.
    posix_spawn_file_actions_adddup2(&actions, log_fd, 1);
    posix_spawn_file_actions_adddup2(&actions, log_fd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The actions run in the order added: descriptor 1 must be open before 2 can copy it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, cargv[0], &actions, &attr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc == 0) {
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    // A child that exits with 3 gives 3; one killed by SIGKILL, signal 9, gives 137.
    status = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
  }
  // Restored whether or not the start succeeded.
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return rc;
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

std::string ErrorText(int err) { return strerror(err); }

std::string LocalTime() {
  time_t now = time(nullptr);
  struct tm local {};
  char buf[32] = "";
  if (localtime_r(&now, &local) != nullptr) strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

}  // namespace host
