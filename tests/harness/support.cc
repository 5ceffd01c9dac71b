// Paths, scratch directories and key sequences for end-to-end tests.
#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "host/file_locks.h"
#include "tests/harness/terminal_session.h"

namespace harness {

namespace fs = std::filesystem;

std::string BinPath(std::string_view name) {
  const char* dir = std::getenv("QX_BIN_DIR");
  // Absolute, since a session may run in another directory.
  return fs::absolute(std::string(dir && *dir ? dir : QX_DEFAULT_BIN_DIR) + "/" + std::string(name))
      .string();
}

std::string SourcePath(std::string_view relative) {
  const char* dir = std::getenv("QX_SOURCE_DIR");
  return fs::absolute(std::string(dir && *dir ? dir : QX_DEFAULT_SOURCE_DIR) + "/" +
                      std::string(relative))
      .string();
}

double TimeoutScale() {
  static const double scale = [] {
    if (const char* s = std::getenv("QX_TEST_TIMEOUT_SCALE"); s && *s) {
      char* end = nullptr;
      const double v = std::strtod(s, &end);
      if (*end == '\0' && v >= 1 && v <= 1000) return v;
    }
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return 3.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return 3.0;
#else
    return 1.0;
#endif
#else
    return 1.0;
#endif
  }();
  return scale;
}

std::chrono::milliseconds Scaled(std::chrono::milliseconds timeout) {
  return std::chrono::milliseconds(
      static_cast<long long>(static_cast<double>(timeout.count()) * TimeoutScale()));
}

FileHolder::FileHolder(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)) {
  if (fd_ < 0 || host::LockOpenFile(fd_) != host::LockOutcome::kLocked) {
    throw std::runtime_error("cannot lock " + path);
  }
}

FileHolder::~FileHolder() {
  if (fd_ >= 0) close(fd_);
}

bool AsUnprivileged(std::string& program, std::vector<std::string>& args) {
  if (geteuid() != 0) return true;
  const char* setpriv = "/usr/bin/setpriv";
  if (access(setpriv, X_OK) != 0) return false;
  // Whether nobody may run the program where it lies.
  pid_t pid = fork();
  if (pid == 0) {
    bool ok = setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0 &&
              setresuid(65534, 65534, 65534) == 0 && access(program.c_str(), X_OK) == 0;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return false;
  }
  args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
  program = setpriv;
  return true;
}

TempDir::TempDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qxtest-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have left read-only directories behind; open them up so they can go.
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path, ec);
}

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  fs::path p = File(name);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string TempDir::Read(std::string_view name) const {
  std::ifstream in(File(name), std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDir::Exists(std::string_view name) const {
  std::error_code ec;
  return fs::exists(fs::symlink_status(File(name), ec));
}

namespace key {
const std::string kEnter = "\r";
const std::string kEsc = "\x1b";
const std::string kBackspace = "\x7f";
const std::string kTab = "\t";
const std::string kUp = "\x1b[A";
const std::string kDown = "\x1b[B";
const std::string kRight = "\x1b[C";
const std::string kLeft = "\x1b[D";
const std::string kHome = "\x1b[H";
const std::string kEnd = "\x1b[F";
const std::string kPgUp = "\x1b[5~";
const std::string kPgDn = "\x1b[6~";
const std::string kIns = "\x1b[2~";
const std::string kDel = "\x1b[3~";
const std::string kCtrlLeft = "\x1b[1;5D";
const std::string kCtrlRight = "\x1b[1;5C";
const std::string kCtrlHome = "\x1b[1;5H";
const std::string kCtrlEnd = "\x1b[1;5F";
const std::string kF1 = "\x1bOP";
const std::string kCtrlC = "\x03";

std::string Ctrl(char letter) {
  char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
  return std::string(1, static_cast<char>(upper & 0x1F));
}
}  // namespace key

}  // namespace harness
