/*
 * Wraps the system calls that prepare an emulator's run: finding its program, making and removing
 * a private directory, reading and writing files, and keeping a log. Failures come back as false,
 * -1 or an empty string instead of exceptions, and the file system calls that could throw get an
 * error_code. The functions share no state except the process environment, which Setting and
 * Environment read afresh on each call. A log descriptor goes from OpenLog through WriteLog to
 * CloseLog, and the last two accept the -1 of a failed open.
 */
#include "tools/qx-dosbox/emulator.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "host/dos/start_program.h"
#include "host/os/child.h"
#include "host/os/io.h"

// Declared outside the namespace, because inside it the name would mean dosbox::environ, which the
// C library does not define.
extern char** environ;

namespace dosbox {

namespace {

constexpr off_t kLogLimit = 1 << 20;

// An empty path is not plain, which is how an unset TMPDIR ends up at /tmp in MakeRunDirectory.
bool PlainPath(std::string_view path) {
  for (char c : path) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '/' || c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return !path.empty();
}

// The error code is dropped and the result looked at instead, so a directory that was already
// there counts as success.
bool MakeDirectories(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return IsDirectory(dir);
}

}  // namespace

// Never returns an empty list, which InstalledEmulator relies on when it takes the first word.
std::vector<std::string> EmulatorCommand() {
  std::vector<std::string> words = host::SplitAtBlanks(Setting("QX_DOSBOX"));
  if (words.empty()) words.push_back("dosbox");
  return words;
}

// A name with a slash is taken as a path and PATH is not searched, as a shell would do.
std::string InstalledEmulator() {
  const std::string program = EmulatorCommand()[0];
  if (program.find('/') != std::string::npos) return host::IsExecutable(program) ? program : "";
  return host::FindOnPath(program);
}

// An unset variable and one set to nothing look the same to callers.
std::string Setting(const char* name) {
  const char* value = getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::vector<std::string> Environment() {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) env.emplace_back(*e);
  return env;
}

// The names are not sorted, since their order is part of the result. The list is cleared first, so
// it is empty when the directory cannot be opened.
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

std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string out = real;
  free(real);
  return out;
}

bool MakeRunDirectory(std::string& dir) {
  // Links are resolved before the check, so it is the physical path that must be plain. A TMPDIR
  // of "/home/my files" fails on its blank and /tmp is used.
  std::string base = RealPath(Setting("TMPDIR"));
  if (!PlainPath(base) || !IsDirectory(base)) base = "/tmp";
  std::string name = base + "/qx-dosbox.XXXXXX";
  // mkdtemp replaces the six X in place and creates the directory with mode 0700; dir is set only
  // once that has worked.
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
  // O_EXCL makes an existing name fail, even a symbolic link that leads nowhere, so nothing is
  // overwritten.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = host::WriteAll(fd, bytes);
  // The descriptor is closed even after a failed write, and an error reported by close counts too.
  // A file that was partly written stays behind.
  return close(fd) == 0 && ok;
}

bool ReadFileFrom(const std::string& path, uint64_t offset, std::string& out, size_t max) {
  out.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // No seek is made for offset 0, so a file that cannot seek can still be read from its start. An
  // offset past the end gives true with nothing read.
  bool ok = offset == 0 || lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
  char buf[65536];
  while (ok && out.size() < max) {
    // Each read asks for no more than is still missing, so out never grows past max.
    const ssize_t n = read(fd, buf, std::min(sizeof buf, max - out.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return ok;
}

int OpenLog(const std::string& path) {
  size_t slash = path.rfind('/');
  // A bare name or a file directly under / has no directory to make.
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) {
    return -1;
  }
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  struct stat st;
  // The limit is 1048576 bytes, and a log of exactly that size is kept. Since the file is open for
  // appending, writing goes on from the new end after it is emptied.
  if (fstat(fd, &st) == 0 && st.st_size > kLogLimit && ftruncate(fd, 0) != 0) {
    // An oversized log that cannot be emptied is still a log.
  }
  return fd;
}

void WriteLog(int fd, std::string_view text) {
  if (fd >= 0) host::WriteAll(fd, text);
}

void CloseLog(int fd) {
  if (fd >= 0) close(fd);
}

std::string RandomBytes(size_t n) {
  std::string out(n, '\0');
  size_t got = 0;
  // getrandom may give fewer bytes than asked or be interrupted, so the loop goes on until all
  // have come. A failure returns nothing at all, never a short string.
  while (got < n) {
    const ssize_t r = getrandom(out.data() + got, n - got, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return {};
    got += static_cast<size_t>(r);
  }
  return out;
}

std::string ErrorText(int err) { return strerror(err); }

std::string LocalTime(const char* format) {
  time_t now = time(nullptr);
  struct tm local {};
  // Starts empty, so a time that cannot be converted gives "".
  char buf[64] = "";
  if (localtime_r(&now, &local) != nullptr) strftime(buf, sizeof buf, format, &local);
  return buf;
}

}  // namespace dosbox
