// Paths, time-outs, held files, the unprivileged user and key sequences for end-to-end tests.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "host/dos/file_locks.h"
#include "host/testing/unprivileged.h"
#include "tests/harness/terminal_session.h"

namespace harness {

namespace fs = std::filesystem;

// A variable that is unset or empty falls back to the directory compiled in.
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

// Worked out on the first call and kept, so a later change of the variable has no effect in this
// process.
double TimeoutScale() {
  static const double scale = [] {
    if (const char* s = std::getenv("QX_TEST_TIMEOUT_SCALE"); s && *s) {
      char* end = nullptr;
      const double v = std::strtod(s, &end);
      // The whole string must be a number from 1 to 1000: "2.5" counts, while "2x" and "0.5" fall
      // through to the build's default.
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

// The file must already exist, as O_CREAT is not given. O_CLOEXEC keeps programs started by exec
// from inheriting the descriptor.
FileHolder::FileHolder(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)) {
  if (fd_ < 0 || host::LockOpenFile(fd_) != host::LockOutcome::kLocked) {
    throw std::runtime_error("cannot lock " + path);
  }
}

FileHolder::~FileHolder() {
  if (fd_ >= 0) close(fd_);
}

// Returns true with nothing changed when not root, and false, also with nothing changed, when
// setpriv is missing or the unprivileged user cannot execute the program.
bool AsUnprivileged(std::string& program, std::vector<std::string>& args) {
  if (!host::testing::RunningAsRoot()) return true;
  const char* setpriv = "/usr/bin/setpriv";
  if (access(setpriv, X_OK) != 0) return false;
  // Whether nobody may run the program where it lies.
  const int runs = host::testing::AsUnprivileged([&] { return access(program.c_str(), X_OK); });
  if (runs != 0) return false;
  // The program's path goes into args before it is overwritten: /x/prog with -a becomes
  // /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups /x/prog -a.
  args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
  program = setpriv;
  return true;
}

namespace key {
const std::string kEnter = "\r";
// TerminalSession::Type compares with this exact string and pauses after it, so that the next key
// is not taken for the rest of an escape sequence.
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

// Keeps the low five bits: 'c' becomes 'C', 0x43, then 0x03, the same as kCtrlC. The count
// constructor keeps the zero byte of Ctrl('@') as a string of length one.
std::string Ctrl(char letter) {
  char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
  return std::string(1, static_cast<char>(upper & 0x1F));
}
}  // namespace key

}  // namespace harness
