// Unpacking into one directory: the listing, the temporaries, the signals that remove them.
#include "install/unzip/unpack_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "host/ascii.h"
#include "host/dos/file_locks.h"
#include "host/os/clock.h"
#include "host/os/io.h"
#include "host/os/signals.h"

namespace unzip {
namespace {

// A temporary is named ".qxunzip-", the process id, "-" and a long random part: a name nobody
// types, and one that says whose it is.
constexpr std::string_view kTempPrefix = ".qxunzip-";
constexpr size_t kTempRandom = 24;
// The ending signals, and SIGPIPE: the output read by a program that has gone.
constexpr int kEndSignals[] = {host::kEndingSignals[0], host::kEndingSignals[1],
                               host::kEndingSignals[2], host::kEndingSignals[3], SIGPIPE};

// What the signal handler removes: the temporary of the directory being unpacked into, while
// it exists. Set only with the end signals held back (SignalsHeld), so that the handler's record
// of it is never wrong.
volatile sig_atomic_t g_dir_fd = -1;
volatile sig_atomic_t g_temp_exists = 0;
char g_temp[64];
bool g_handlers_installed = false;

void OnEndSignal(int signo) {
  if (g_temp_exists && g_dir_fd >= 0) unlinkat(g_dir_fd, g_temp, 0);
  raise(signo);  // SA_RESETHAND: the default action, once this handler returns
}

void InstallHandlers() {
  if (g_handlers_installed) return;
  g_handlers_installed = true;
  const sigset_t end_signals = host::SignalSet(kEndSignals);
  for (int signo : kEndSignals) {
    struct sigaction old;
    if (sigaction(signo, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;  // nohup
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnEndSignal;
    sa.sa_mask = end_signals;
    sa.sa_flags = SA_RESETHAND;
    sigaction(signo, &sa, nullptr);
  }
}

// The process id in a name of our temporaries' form, or 0.
pid_t TemporaryOwner(std::string_view name) {
  if (!name.starts_with(kTempPrefix)) return 0;
  name.remove_prefix(kTempPrefix.size());
  const size_t dash = name.find('-');
  if (dash == 0 || dash > 9 || name.size() != dash + 1 + kTempRandom) return 0;
  pid_t pid = 0;
  for (char c : name.substr(0, dash)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  for (char c : name.substr(dash + 1))
    if (!std::isalnum(static_cast<unsigned char>(c))) return 0;
  return pid;
}

// Whether a name in the directory is a temporary an unpacking that has ended left behind: of
// our form, its process gone, and no lock on it (an unpacking locks its temporary while it
// writes it). Anything else stays, whoever made it.
bool IsLeftTemporary(int dir_fd, const char* name) {
  const pid_t owner = TemporaryOwner(name);
  if (owner <= 0 || kill(owner, 0) == 0 || errno != ESRCH) return false;
  struct stat st;
  if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = openat(dir_fd, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool left = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    host::LockOpenFile(fd) != host::LockOutcome::kHeldElsewhere;
  close(fd);
  return left;
}

std::string NewTemporaryName() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kTempRandom] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    uint64_t seed = static_cast<uint64_t>(getpid()) * 0x9E3779B97F4A7C15u ^
                    static_cast<uint64_t>(host::NowMs());
    for (unsigned char& b : bytes) {
      seed = seed * 6364136223846793005u + 1442695040888963407u;
      b = static_cast<unsigned char>(seed >> 56);
    }
  }
  std::string name(kTempPrefix);
  name += std::to_string(getpid());
  name += '-';
  for (unsigned char b : bytes) name += kChars[b % (sizeof kChars - 1)];
  return name;
}

void RecordTemporary(const UnpackDir& dir) {
  host::SignalsHeld held(kEndSignals);
  g_temp_exists = 0;
  g_dir_fd = dir.fd;
  std::snprintf(g_temp, sizeof g_temp, "%s", dir.temp.c_str());
}

// Gives the unnamed open file fd a name in dir; 0 or an errno value.
// By the descriptor where the kernel lets us (its opener, or a process allowed to search
// every directory), else through /proc.
int LinkUnnamed(int dir_fd, int fd, const std::string& name) {
  if (linkat(fd, "", dir_fd, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != EPERM && errno != ENOENT && errno != EINVAL) return errno;
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  if (linkat(AT_FDCWD, proc, dir_fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

int OpenUnnamed(int dir_fd) { return openat(dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); }

// Whether files can be written unnamed here and linked in (not on every file system).
bool UnnamedFilesWork(const UnpackDir& dir) {
  int fd = OpenUnnamed(dir.fd);
  if (fd < 0) return false;
  bool linked;
  {
    host::SignalsHeld held(kEndSignals);
    linked = LinkUnnamed(dir.fd, fd, dir.temp) == 0;
    if (linked) unlinkat(dir.fd, dir.temp.c_str(), 0);
  }
  close(fd);
  return linked;
}

// Puts the file under the temporary name in place of name (called with the end signals held);
// 0 or an errno value. Over a file listed there, the two are swapped and the old one then
// removed: renamed over an existing file, a new one would be written out to the disk at once
// (ext4), which for many small files costs more than all the rest.
int ReplaceByTemporary(const UnpackDir& dir, const std::string& name, bool listed) {
  const char* temp = dir.temp.c_str();
  if (listed && renameat2(dir.fd, temp, dir.fd, name.c_str(), RENAME_EXCHANGE) == 0) {
    if (unlinkat(dir.fd, temp, 0) == 0 || errno != EISDIR) return 0;
    // A directory has taken the file's place since the listing: it goes back.
    renameat2(dir.fd, temp, dir.fd, name.c_str(), RENAME_EXCHANGE);
    return EISDIR;
  }
  if (renameat(dir.fd, temp, dir.fd, name.c_str()) == 0) return 0;
  return errno;
}

bool IsDirectory(int dir_fd, const struct dirent* e) {
  if (e->d_type != DT_UNKNOWN) return e->d_type == DT_DIR;
  struct stat st;
  return fstatat(dir_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// Lists the directory's files by their folded names, removing temporaries of ours on the way.
bool ListDirectory(UnpackDir& dir, std::string& why) {
  int list_fd = dup(dir.fd);
  DIR* d = list_fd < 0 ? nullptr : fdopendir(list_fd);
  if (d == nullptr) {
    why = std::strerror(errno);
    if (list_fd >= 0) close(list_fd);
    return false;
  }
  while (const struct dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == ".." || IsDirectory(dir.fd, e)) continue;
    if (IsLeftTemporary(dir.fd, e->d_name) && unlinkat(dir.fd, e->d_name, 0) == 0) continue;
    dir.groups[host::LowerAscii(name)].names.emplace_back(name);
  }
  closedir(d);
  return true;
}

}  // namespace

bool OpenUnpackDir(const std::string& path, UnpackDir& dir, std::string& why) {
  dir = UnpackDir{};
  InstallHandlers();
  dir.fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir.fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  if (!ListDirectory(dir, why)) {
    CloseUnpackDir(dir);
    return false;
  }
  dir.temp = NewTemporaryName();
  RecordTemporary(dir);
  dir.unnamed = UnnamedFilesWork(dir);
  return true;
}

void CloseUnpackDir(UnpackDir& dir) {
  if (dir.fd < 0) return;
  {
    host::SignalsHeld held(kEndSignals);
    if (g_dir_fd == dir.fd) g_dir_fd = -1;
  }
  close(dir.fd);
  dir.fd = -1;
}

const NameGroup* FilesNamedLike(const UnpackDir& dir, const std::string& name) {
  auto it = dir.groups.find(host::LowerAscii(name));
  return it == dir.groups.end() || it->second.names.empty() ? nullptr : &it->second;
}

bool BeginFile(UnpackDir& dir, UnpackFile& file, std::string& why) {
  file = UnpackFile{};
  if (dir.unnamed) {
    file.fd = OpenUnnamed(dir.fd);
  } else {
    host::SignalsHeld held(kEndSignals);
    file.fd = openat(dir.fd, dir.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     0666);
    file.named = file.fd >= 0;
    g_temp_exists = file.named;
  }
  if (file.fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  // Whatever name it comes to have meanwhile, no other unpacking takes it for a leftover.
  host::LockOpenFile(file.fd);
  return true;
}

bool WriteToFile(UnpackFile& file, const char* data, size_t size, std::string& why) {
  if (host::WriteAll(file.fd, std::string_view(data, size))) return true;
  why = std::strerror(errno);
  return false;
}

bool CommitFile(UnpackDir& dir, UnpackFile& file, const std::string& name, std::string& why) {
  NameGroup& group = dir.groups[host::LowerAscii(name)];
  bool exists = false;
  for (const std::string& n : group.names) exists = exists || n == name;
  int error = 0;
  if (file.named) {
    if (close(file.fd) != 0) error = errno;
    file.fd = -1;
    host::SignalsHeld held(kEndSignals);
    if (error == 0) error = ReplaceByTemporary(dir, name, exists);
    if (error != 0) unlinkat(dir.fd, dir.temp.c_str(), 0);
    g_temp_exists = 0;
  } else {
    // A new name is linked straight in; an existing file is replaced through the temporary
    // name, which the complete file holds only for that moment.
    error = exists ? EEXIST : LinkUnnamed(dir.fd, file.fd, name);
    if (error == EEXIST) {
      host::SignalsHeld held(kEndSignals);
      error = LinkUnnamed(dir.fd, file.fd, dir.temp);
      if (error == 0) {
        g_temp_exists = 1;
        error = ReplaceByTemporary(dir, name, exists);
        if (error != 0) unlinkat(dir.fd, dir.temp.c_str(), 0);
        g_temp_exists = 0;
      }
    }
    if (close(file.fd) != 0 && error == 0) error = errno;
    file.fd = -1;
  }
  if (error != 0) {
    why = std::strerror(error);
    if (group.names.empty()) dir.groups.erase(host::LowerAscii(name));
    return false;
  }
  for (const std::string& other : group.names)
    if (other != name) unlinkat(dir.fd, other.c_str(), 0);
  group.names.assign(1, name);
  group.ours = true;
  return true;
}

void AbandonFile(UnpackDir& dir, UnpackFile& file) {
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
  if (file.named) {
    host::SignalsHeld held(kEndSignals);
    unlinkat(dir.fd, dir.temp.c_str(), 0);
    g_temp_exists = 0;
  }
  file.named = false;
}

}  // namespace unzip
