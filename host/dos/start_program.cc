// Starting a child program the way DOS's exec did: by file name and command tail, no shell.
#include "host/dos/start_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/ascii.h"
#include "host/dos/data_files.h"
#include "host/dos/dos.h"
#include "host/dos/names.h"
#include "host/os/child.h"
#include "host/os/signals.h"
#include "host/program_exit.h"
#include "host/terminal/console.h"
#include "host/terminal/tty.h"

#ifndef QX_INSTALL_BIN_DIR
#define QX_INSTALL_BIN_DIR "/usr/local/bin"
#endif

namespace host {

namespace {

// The descriptor a runner gets for its start-failure report.
constexpr int kRunnerErrorFd = 3;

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

bool IsVariable(const std::string& entry, const char* name) {
  size_t n = strlen(name);
  return entry.size() > n && entry.compare(0, n, name) == 0 && entry[n] == '=';
}

// A pipe for a runner's report: our end non-blocking (a grandchild may hold the other end open
// after the runner ended), its end never at the descriptor number it is moved to.
bool MakePipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  if (fds[1] == kRunnerErrorFd) {
    int moved = fcntl(fds[1], F_DUPFD_CLOEXEC, kRunnerErrorFd + 1);
    close(fds[1]);
    fds[1] = moved;
  }
  if (fds[1] < 0) {
    close(fds[0]);
    return false;
  }
  return true;
}

// The DOS error a runner reported (0 when it reported none, or when the program ran) and its
// lines to show, with no control characters left in them.
int ReadRunnerReport(int fd, std::vector<std::string>& lines) {
  std::string text;
  char buf[4096];
  ssize_t n;
  while (text.size() < 65536 && (n = read(fd, buf, sizeof buf)) > 0) {
    text.append(buf, static_cast<size_t>(n));
  }
  const char* start = text.c_str();
  char* end = nullptr;
  long error = strtol(start, &end, 10);
  if (end == start || error < 0 || error > 255) return kErrNone;
  std::string line;
  for (const char* c = end; *c != '\0'; ++c) {
    const unsigned char ch = static_cast<unsigned char>(*c);
    if (ch == '\n') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else if (ch >= 32) {
      line += ch < 127 ? static_cast<char>(ch) : '?';  // host text is not the PC's
    }
  }
  if (!line.empty()) lines.push_back(line);
  return static_cast<int>(error);
}

// A child's environment: ours as given, without the runner's variables, which only a runner gets.
std::vector<std::string> ChildVariables(const std::vector<std::string>& environment) {
  std::vector<std::string> env;
  for (const std::string& e : environment) {
    if (!IsVariable(e, kTailVariable) && !IsVariable(e, kErrorFdVariable) &&
        !IsVariable(e, kKeysVariable)) {
      env.push_back(e);
    }
  }
  return env;
}

// A name DOS starts as a program: NAME.EXE or NAME.COM.
bool IsDosProgramName(const std::string& path) {
  const std::string base = names::BaseName(path);
  return base.size() > 4 && (SameIgnoringCase(base.substr(base.size() - 4), ".exe") ||
                             SameIgnoringCase(base.substr(base.size() - 4), ".com"));
}

// The DOS error for a program that could not be spawned.
int SpawnError(int err) {
  switch (err) {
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

// Starts argv; the DOS error when it cannot be started.
int Spawn(const std::vector<std::string>& argv, ChildStart& child, pid_t& pid) {
  const int rc = child.Start(argv, pid);
  return rc == 0 ? kErrNone : SpawnError(rc);
}

// The child has the terminal, and Ctrl-C is its own (as with system()). An ending signal sent
// to us meanwhile is passed on to it; once it has ended, we end by that signal too.
int RunOnTerminal(Console& con, const ProgramPlan& plan, ChildStart& child, int& status) {
  con.Suspend();
  tty::IgnoreBreakSignals(true);
  pid_t pid = -1;
  int error;
  {
    SignalsHeld held(kSentSignals);  // until the child they go to is known
    error = Spawn(plan.argv, child, pid);
    if (error == kErrNone) tty::PassEndingSignalsTo(pid);
  }
  if (error == kErrNone) {
    status = WaitForChild(pid);
    tty::PassEndingSignalsTo(0);
  }
  tty::IgnoreBreakSignals(false);
  if (const int signo = tty::TakeEndingSignal(); signo != 0) tty::EndBySignal(signo);
  con.Resume();
  return error;
}

// Key codes as QX_DOS_KEYS holds them: two hex digits each.
std::string KeyCodesText(const std::vector<int>& codes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (int code : codes) {
    if (code < 0 || code > 255) continue;
    out += kHex[code >> 4];
    out += kHex[code & 15];
  }
  return out;
}

// A DOS program on the terminal through the runner, whose start-failure report comes back
// through a pipe.
int RunThroughRunner(Console& con, const ProgramPlan& plan, ChildStart& child, int& status) {
  int report[2] = {-1, -1};
  if (!MakePipe(report)) return kErrNotEnoughMemory;
  child.AddVariable(std::string(kTailVariable) + "=" + plan.tail);
  child.AddVariable(std::string(kErrorFdVariable) + "=" + std::to_string(kRunnerErrorFd));
  // Keys typed after the last answer are the DOS program's, as on DOS.
  if (const std::vector<int> ahead = con.TakeTypeAhead(); !ahead.empty()) {
    child.AddVariable(std::string(kKeysVariable) + "=" + KeyCodesText(ahead));
  }
  child.Hand(report[1], {kRunnerErrorFd});
  const int error = RunOnTerminal(con, plan, child, status);
  std::vector<std::string> lines;
  const int reported = ReadRunnerReport(report[0], lines);
  close(report[0]);
  // The runner's own lines stay on our screen, above the program's report.
  for (const std::string& line : lines) con.Write(line + "\r\n");
  if (!lines.empty()) con.Flush();
  return error != kErrNone ? error : reported;
}

// The stand-in for pkunzip.exe writes into a pipe that we copy onto the console.
int RunExtractor(Console& con, const ProgramPlan& plan, ChildStart& child, int& status) {
  int out[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0) return kErrNotEnoughMemory;
  child.Open(0, "/dev/null", O_RDONLY);
  child.Hand(out[1], {1, 2});
  pid_t pid = -1;
  const int error = Spawn(plan.argv, child, pid);
  if (error != kErrNone) {
    close(out[0]);
    return error;
  }
  try {
    CopyOutputToConsole(con, out[0]);
  } catch (const ProgramExit&) {
    // Ctrl-Break: the extractor got the same SIGINT; do not leave it behind.
    close(out[0]);
    kill(pid, SIGTERM);
    WaitForChild(pid);
    throw;
  }
  close(out[0]);
  status = WaitForChild(pid);
  return kErrNone;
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
  return SplitAtBlanks(tail.substr(0, kMaxCommandTail));
}

std::string FindSuiteProgram(const std::string& name) {
  std::string beside = ExecutableDirectory();
  if (!beside.empty()) {
    for (const std::string& dir : {beside, beside + "/../bin"}) {
      if (IsExecutable(dir + "/" + name)) return dir + "/" + name;
    }
  }
  std::string installed = std::string(QX_INSTALL_BIN_DIR) + "/" + name;
  return IsExecutable(installed) ? installed : std::string();
}

std::vector<std::string> DosRunnerCommand() {
  const char* setting = getenv("QX_DOS_RUNNER");
  std::vector<std::string> words = SplitAtBlanks(setting == nullptr ? "" : setting);
  if (words.empty()) {
    // Unasked, ours: it says what is missing when there is no emulator for it to run.
    std::string runner = FindSuiteProgram("qx-dosbox");
    if (!runner.empty()) words.push_back(runner);
    return words;
  }
  if (words[0].find('/') == std::string::npos) {
    std::string ours = FindSuiteProgram(words[0]);
    if (!ours.empty()) words[0] = ours;
  }
  return words;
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

int PlanProgram(Dos& dos, std::string_view program, std::string_view tail, ProgramPlan& plan) {
  plan = ProgramPlan{};
  std::string path;
  bool exists = false;
  int error = 0;
  if (program.empty()) return kErrFileNotFound;
  if (!dos.Resolve(program, path, &exists, &error)) {
    return error == kErrInvalidDrive ? kErrPathNotFound : error;
  }
  if (!exists) return kErrFileNotFound;
  plan.tail = std::string(tail.substr(0, kMaxCommandTail));
  std::vector<std::string>& argv = plan.argv;
  if (SameIgnoringCase(names::BaseName(path), "pkunzip.exe")) {
    std::string extractor = FindSuiteProgram("qxunzip");
    if (extractor.empty()) return kErrFileNotFound;
    plan.via = ProgramPlan::Via::kExtractor;
    argv.push_back(extractor);
  } else {
    switch (KindOfProgram(path)) {
      case ProgramKind::kUnreadable:
        return kErrAccessDenied;
      case ProgramKind::kHost:
        if (!IsExecutable(path)) return kErrAccessDenied;
        // A relative path would be looked up by the child's exec as a file name: keep it a path.
        argv.push_back(path.find('/') == std::string::npos ? "./" + path : path);
        break;
      case ProgramKind::kUnknown:
        // DOS runs a program file without a header as a memory image; anything else is no
        // program at all.
        if (!IsDosProgramName(path)) return kErrBadFormat;
        [[fallthrough]];
      case ProgramKind::kDos:
        argv = DosRunnerCommand();
        if (argv.empty()) return kErrBadFormat;
        plan.via = ProgramPlan::Via::kDosRunner;
        argv.push_back(path);
        break;
    }
  }
  std::vector<std::string> args = SplitCommandTail(plan.tail);
  argv.insert(argv.end(), args.begin(), args.end());
  return kErrNone;
}

int StartProgram(Dos& dos, Console& con, std::string_view program, std::string_view tail,
                 int* exit_status, const FileLock* kept) {
  ProgramPlan plan;
  int error = PlanProgram(dos, program, tail, plan);
  if (error != kErrNone) return error;
  ChildStart child(ChildVariables(dos.ChildEnvironment()));
  if (kept != nullptr && kept->fd >= 0) child.Keep(kept->fd);
  int status = 0;
  switch (plan.via) {
    case ProgramPlan::Via::kDirect:
      error = RunOnTerminal(con, plan, child, status);
      break;
    case ProgramPlan::Via::kDosRunner:
      error = RunThroughRunner(con, plan, child, status);
      break;
    case ProgramPlan::Via::kExtractor:
      error = RunExtractor(con, plan, child, status);
      break;
  }
  if (error == kErrNone && exit_status != nullptr) *exit_status = status;
  return error;
}

}  // namespace host
