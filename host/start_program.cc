// Starting a child program the way DOS's exec did: by file name and command tail, no shell.
#include "host/start_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "host/console.h"
#include "host/dos.h"
#include "host/dos_names.h"
#include "host/program_exit.h"
#include "host/self_path.h"
#include "host/tty.h"

#ifndef QX_INSTALL_BIN_DIR
#define QX_INSTALL_BIN_DIR "/usr/local/bin"
#endif

namespace host {

namespace {

constexpr size_t kMaxTail = 126;

bool Executable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FindExtractor() {
  std::string beside = ExecutableDirectory();
  if (!beside.empty() && Executable(beside + "/qxunzip")) return beside + "/qxunzip";
  // A program in a sibling directory of bin (tests in build/tests).
  if (!beside.empty() && Executable(beside + "/../bin/qxunzip")) return beside + "/../bin/qxunzip";
  std::string installed = std::string(QX_INSTALL_BIN_DIR) + "/qxunzip";
  if (Executable(installed)) return installed;
  return {};
}

// The extractor's output is copied onto the console, so that it stays on the program's screen
// (and in its transcript) instead of being painted over when the program takes the terminal
// back. Its standard input is /dev/null: keys typed meanwhile stay with the program.
bool CopyOutputToConsole(Console& con, int fd) {
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) {
      con.Flush();  // a pending Ctrl-Break is noticed at the next write
      continue;
    }
    if (n <= 0) return true;
    std::string text;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == '\n') text += '\r';
      text += buf[i];
    }
    con.Write(text);
    con.Flush();
  }
}

}  // namespace

std::vector<std::string> SplitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
    if (j > i) words.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return words;
}

std::vector<std::string> SplitCommandTail(std::string_view tail) {
  return SplitAtBlanks(tail.substr(0, kMaxTail));
}

ProgramKind KindOfProgram(const std::string& path) {
  // Not waiting in open: a FIFO is no program file.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return ProgramKind::kUnreadable;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return ProgramKind::kUnreadable;
  }
  unsigned char head[4] = {};
  ssize_t n = read(fd, head, sizeof head);
  close(fd);
  if (n >= 2 && head[0] == 'M' && head[1] == 'Z') return ProgramKind::kDos;
  if (n >= 2 && head[0] == '#' && head[1] == '!') return ProgramKind::kHost;
  if (n >= 4 && head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') {
    return ProgramKind::kHost;
  }
  return ProgramKind::kUnknown;
}

int PlanProgram(Dos& dos, std::string_view program, std::string_view tail,
                std::vector<std::string>& argv) {
  argv.clear();
  std::string path;
  bool exists = false;
  int error = 0;
  if (program.empty()) return kErrFileNotFound;
  if (!dos.Resolve(program, path, &exists, &error)) {
    return error == kErrInvalidDrive ? kErrPathNotFound : error;
  }
  if (!exists) return kErrFileNotFound;
  std::vector<std::string> args = SplitCommandTail(tail);
  if (names::SameIgnoringCase(BaseName(path), "pkunzip.exe")) {
    std::string extractor = FindExtractor();
    if (extractor.empty()) return kErrFileNotFound;
    argv.push_back(extractor);
  } else {
    switch (KindOfProgram(path)) {
      case ProgramKind::kUnreadable:
        return kErrAccessDenied;
      case ProgramKind::kUnknown:
        return kErrBadFormat;
      case ProgramKind::kHost:
        if (!Executable(path)) return kErrAccessDenied;
        // A relative path would be looked up by the child's exec as a file name: keep it a path.
        argv.push_back(path.find('/') == std::string::npos ? "./" + path : path);
        break;
      case ProgramKind::kDos: {
        const char* runner = getenv("QX_DOS_RUNNER");
        std::vector<std::string> words = SplitAtBlanks(runner == nullptr ? "" : runner);
        if (words.empty()) return kErrBadFormat;
        argv = words;
        argv.push_back(path);
        break;
      }
    }
  }
  argv.insert(argv.end(), args.begin(), args.end());
  return kErrNone;
}

int Dos::StartProgram(Console& con, std::string_view program, std::string_view tail,
                      int* exit_status) {
  std::vector<std::string> argv;
  int error = PlanProgram(*this, program, tail, argv);
  if (error != kErrNone) return error;
  std::vector<std::string> env = ChildEnvironment();
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::vector<char*> cenv;
  for (std::string& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  // The child starts with every signal at its default and none blocked, whatever we set up.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // The stand-in for pkunzip.exe writes into a pipe that we copy onto the console.
  const bool extractor = argv[0] == FindExtractor();
  int out_pipe[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (extractor) {
    if (pipe2(out_pipe, O_CLOEXEC) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      posix_spawnattr_destroy(&attr);
      return kErrNotEnoughMemory;
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 2);
  } else {
    // The child has the terminal, and Ctrl-C is its own (as with system()).
    con.Suspend();
    tty::IgnoreBreakSignals(true);
  }
  pid_t pid = -1;
  // The runner of DOS programs is a command looked up on PATH; every other program is a path.
  bool search = argv[0].find('/') == std::string::npos;
  int rc = search ? posix_spawnp(&pid, cargv[0], &actions, &attr, cargv.data(), cenv.data())
                  : posix_spawn(&pid, cargv[0], &actions, &attr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  int status = 0;
  if (extractor) {
    close(out_pipe[1]);
    if (rc == 0) {
      try {
        CopyOutputToConsole(con, out_pipe[0]);
      } catch (const ProgramExit&) {
        // Ctrl-Break: the extractor got the same SIGINT; do not leave it behind.
        close(out_pipe[0]);
        kill(pid, SIGTERM);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        throw;
      }
    }
    close(out_pipe[0]);
  }
  if (rc == 0) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (!extractor) {
    tty::IgnoreBreakSignals(false);
    con.Resume();
  }
  if (rc != 0) {
    switch (rc) {
      case ENOENT:
      case ENOTDIR:
        return kErrFileNotFound;
      case ENOMEM:
      case EAGAIN:
      case E2BIG:
        return kErrNotEnoughMemory;
      case ENOEXEC:
        return kErrBadFormat;
      default:
        return kErrAccessDenied;
    }
  }
  if (exit_status != nullptr) {
    *exit_status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }
  return kErrNone;
}

}  // namespace host
