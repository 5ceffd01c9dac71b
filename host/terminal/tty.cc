#include "host/terminal/tty.h"

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <span>

#include "host/os/clock.h"
#include "host/os/signals.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/terminfo.h"

namespace host::tty {
namespace {

volatile sig_atomic_t g_break = 0;
volatile sig_atomic_t g_resumed = 0;
volatile sig_atomic_t g_continues = 0;       // SIGCONTs so far
volatile sig_atomic_t g_continues_seen = 0;  // those the program had seen when it last looked
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_taken = 0;  // the terminal is in our modes
volatile sig_atomic_t g_installed = 0;
volatile sig_atomic_t g_child = 0;   // the child the ending signals are passed on to
volatile sig_atomic_t g_ending = 0;  // the ending signal passed on
struct sigaction g_ending_found[kSentSignals.size()];  // their handlers before
int g_fd = -1;
struct termios g_found_modes;
struct termios g_raw_modes;
char g_reset[256];
size_t g_reset_len = 0;

void RestoreFromHandler() {
  if (!g_taken) return;
  if (g_reset_len > 0) {
    ssize_t ignored = write(g_fd, g_reset, g_reset_len);
    (void)ignored;
  }
  tcsetattr(g_fd, TCSADRAIN, &g_found_modes);
}

// A signal that comes after the last look at the flags and before a wait for input starts
// would not end that wait; the count of this eventfd does (cheaper to make than a pipe).
int g_wake = -1;

void Wake() {
  const int saved_errno = errno;
  if (g_wake >= 0) {
    const uint64_t one = 1;
    ssize_t ignored = write(g_wake, &one, sizeof one);
    (void)ignored;
  }
  errno = saved_errno;
}

void TakeWakes() {
  uint64_t count;
  ssize_t ignored = read(g_wake, &count, sizeof count);  // back to 0
  (void)ignored;
}

void OnBreak(int) {
  g_break = 1;
  Wake();
}
void OnResize(int) {
  g_resized = 1;
  Wake();
}
void OnContinue(int) {
  g_resumed = 1;
  g_continues = g_continues + 1;
  Wake();
}

void OnTerminate(int signo) {
  RestoreFromHandler();
  g_taken = 0;
  raise(signo);  // SA_RESETHAND: the default action, once this handler returns
}

void OnEndingPassedOn(int signo) {
  g_ending = signo;
  if (g_child > 0) kill(static_cast<pid_t>(g_child), signo);
}

void Install(int signo, void (*handler)(int), int flags) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;  // never SA_RESTART: a waiting read must wake up
  sigaction(signo, &sa, nullptr);
}

// Ctrl-C is the DOS machine's Ctrl-Break, noticed at the next console operation; the other
// ending signals put the terminal back and end the program.
void InstallEnding(std::span<const int> signals, bool ignored) {
  for (int signo : signals) {
    if (ignored) {
      Install(signo, SIG_IGN, 0);
    } else if (signo == SIGINT) {
      Install(signo, OnBreak, 0);
    } else {
      Install(signo, OnTerminate, SA_RESETHAND);
    }
  }
}

// Ctrl-Z: the terminal goes back to the shell and the process stops; on SIGCONT it takes the
// terminal again and the console redraws on its next operation.
//
// Under a wrapper (make, a script) the shell sees the wrapper stop and may take the terminal
// back, and even resume the job, before this handler has run to its end, or before it has
// begun: the SIGCONT's handler may run first. A SIGCONT the program has not yet seen means the
// job is resumed already, and stopping now would stop us for good. So the restore runs with
// SIGTTOU blocked (it cannot stop us a first time), and the stop is a SIGTSTP left pending
// while blocked, which a SIGCONT sent meanwhile discards. kill(), not raise(): raise() blocks
// every signal around its call, and a SIGCONT held back there would be thrown away by our own
// stop signal before its handler could count it. In an orphaned process group (a session
// leader on a pseudo-terminal of its own) the default action of SIGTSTP does nothing: SIGSTOP
// then.
void OnStop(int) {
  const int saved_errno = errno;
  const bool taken = g_taken;
  const int continues = g_continues_seen;
  sigset_t ttou, tstp, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  RestoreFromHandler();
  sigprocmask(SIG_SETMASK, &old, nullptr);
  // SIGTSTP is blocked while its handler runs.
  Install(SIGTSTP, SIG_DFL, 0);
  kill(getpid(), SIGTSTP);
  if (g_continues == continues) {
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // stops here
    sigprocmask(SIG_BLOCK, &tstp, nullptr);
    if (g_continues == continues) kill(getpid(), SIGSTOP);
  }
  Install(SIGTSTP, SIG_IGN, 0);  // drops a stop still pending: we were resumed before it
  Install(SIGTSTP, OnStop, 0);
  g_continues_seen = g_continues;
  if (taken) tcsetattr(g_fd, TCSADRAIN, &g_raw_modes);
  g_resumed = 1;
  Wake();
  errno = saved_errno;
}

// Taken from the entry where it has them; the ANSI defaults stay otherwise.
constexpr std::pair<std::string TermCaps::*, const char*> kStrings[] = {
    {&TermCaps::cup, "cup"},   {&TermCaps::home, "home"},   {&TermCaps::cuu1, "cuu1"},
    {&TermCaps::cud1, "cud1"}, {&TermCaps::cub1, "cub1"},   {&TermCaps::cuf1, "cuf1"},
    {&TermCaps::cr, "cr"},     {&TermCaps::ind, "ind"},     {&TermCaps::el, "el"},
    {&TermCaps::sgr0, "sgr0"}, {&TermCaps::bold, "bold"},   {&TermCaps::blink, "blink"},
    {&TermCaps::rev, "rev"},   {&TermCaps::civis, "civis"}, {&TermCaps::cnorm, "cnorm"}};

// The entry set up, as the renderer uses it.
TermCaps CapsOfEntry() {
  using terminfo::String;
  TermCaps caps;
  caps.colors = std::max(terminfo::Number("colors"), 0);
  caps.bce = terminfo::Flag("bce");
  for (const auto& [field, name] : kStrings) {
    if (std::string s = String(name); !s.empty()) caps.*field = std::move(s);
  }
  // Without a counted move, the renderer repeats the single step.
  caps.cuu = String("cuu");
  caps.cud = String("cud");
  caps.cub = String("cub");
  caps.cuf = String("cuf");
  caps.ed = String("ed");    // without it, each row is erased on its own
  caps.ech = String("ech");  // without it, blanks inside a row are written
  caps.ri = String("ri");    // without it, the view is painted anew to go up
  // A direct-colour entry's setaf takes an RGB value, not an index: the ANSI strings stay
  // for the palette's colours, which such terminals all take.
  if (caps.colors > 256) {
    caps.colors = 256;
    return caps;
  }
  // An entry with only setf/setb numbers its colours as the PC does.
  if (!String("setaf").empty() || String("setf").empty()) {
    if (std::string s = String("setaf"); !s.empty()) caps.setaf = s;
    if (std::string s = String("setab"); !s.empty()) caps.setab = s;
  } else {
    caps.setaf = String("setf");
    caps.setab = String("setb");
    caps.pc_colour_order = true;
  }
  return caps;
}

// 24-bit colour: where the terminal says so (COLORTERM, as the emulators that take it set it),
// or its entry does; never on the Linux console, whose palette is the PC's own.
bool TakesRgb(const char* term, bool entry_says) {
  if (term != nullptr && std::strncmp(term, "linux", 5) == 0) return false;
  const char* colorterm = std::getenv("COLORTERM");
  return entry_says || (colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 ||
                                                 std::strcmp(colorterm, "24bit") == 0));
}

}  // namespace

bool LocaleIsUtf8() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

bool OutputIsUtf8Terminal() { return isatty(STDOUT_FILENO) && LocaleIsUtf8(); }

TerminalInfo LoadTerminalInfo(const char* term, int fd) {
  TerminalInfo info;
  if (term == nullptr) term = std::getenv("TERM");
  info.caps.rgb = TakesRgb(term, false);
  if (term == nullptr || !terminfo::SetUp(term, fd)) return info;
  info.found = true;
  info.addressable = !terminfo::String("cup").empty();
  info.caps = CapsOfEntry();
  info.caps.rgb = TakesRgb(term, terminfo::Flag("RGB") || terminfo::Number("RGB") > 0 ||
                                     !terminfo::String("RGB").empty() || terminfo::Flag("Tc"));
  info.keypad_on = terminfo::String("smkx");
  info.keypad_off = terminfo::String("rmkx");
  for (const std::string& name : KeyCapabilityNames()) {
    std::string s = terminfo::String(name.c_str());
    if (!s.empty()) info.keys.emplace_back(s, ScanCodeOfCapability(name));
  }
  terminfo::Release();
  return info;
}

int OpenOwnReader(int fd) {
  constexpr int kFlags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  // The terminal itself, opened anew through the descriptor's link in /proc: one system call
  // where finding its name takes four; by that name where /proc is not there.
  int own = open(("/proc/self/fd/" + std::to_string(fd)).c_str(), kFlags);
  if (own < 0) {
    const char* name = ttyname(fd);
    own = name == nullptr ? -1 : open(name, kFlags);
  }
  return own < 0 ? fd : own;
}

bool EnterRawMode(int fd) {
  if (g_fd < 0) {
    if (tcgetattr(fd, &g_found_modes) != 0) return false;
    g_fd = fd;
    g_raw_modes = g_found_modes;
    g_raw_modes.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    g_raw_modes.c_oflag &= ~OPOST;
    g_raw_modes.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
    g_raw_modes.c_lflag |= ISIG;
    g_raw_modes.c_cc[VMIN] = 1;
    g_raw_modes.c_cc[VTIME] = 0;
  }
  if (tcsetattr(g_fd, TCSADRAIN, &g_raw_modes) != 0) return false;
  g_taken = 1;
  return true;
}

void RestoreModes() {
  if (g_fd < 0) return;
  g_taken = 0;
  tcsetattr(g_fd, TCSADRAIN, &g_found_modes);
}

void SetSignalKeys(bool on) {
  if (g_fd < 0) return;
  if (on) {
    g_raw_modes.c_lflag |= ISIG;
  } else {
    g_raw_modes.c_lflag &= ~ISIG;
  }
  if (g_taken) tcsetattr(g_fd, TCSADRAIN, &g_raw_modes);
}

void SetResetSequence(std::string_view bytes) {
  g_reset_len = std::min(bytes.size(), sizeof g_reset);
  std::memcpy(g_reset, bytes.data(), g_reset_len);
}

void InstallSignalHandlers() {
  if (g_wake < 0) g_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  g_installed = 1;
  Install(SIGWINCH, OnResize, 0);
  Install(SIGCONT, OnContinue, 0);
  Install(SIGTSTP, OnStop, 0);
  InstallEnding(kEndingSignals, false);
}

void IgnoreBreakSignals(bool ignore) {
  if (!g_installed) return;
  InstallEnding(kKeySignals, ignore);
}

void PassEndingSignalsTo(int pid) {
  if (pid == 0) {
    g_child = 0;
    for (size_t i = 0; i < kSentSignals.size(); ++i) {
      sigaction(kSentSignals[i], &g_ending_found[i], nullptr);
    }
    return;
  }
  g_ending = 0;
  g_child = pid;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnEndingPassedOn;
  sigemptyset(&sa.sa_mask);
  for (size_t i = 0; i < kSentSignals.size(); ++i) {
    sigaction(kSentSignals[i], &sa, &g_ending_found[i]);
  }
}

int TakeEndingSignal() {
  const int signo = g_ending;
  g_ending = 0;
  return signo;
}

void EndBySignal(int signo) {
  RestoreFromHandler();
  g_taken = 0;
  signal(signo, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signo);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signo);
  _exit(128 + signo);  // not reached: the signal's default action ends the program
}

void DiscardInput(int fd) { tcflush(fd, TCIFLUSH); }

bool TakeBreakSignal() {
  if (!g_break) return false;
  g_break = 0;
  return true;
}

bool TakeResumeSignal() {
  g_continues_seen = g_continues;
  if (!g_resumed) return false;
  g_resumed = 0;
  return true;
}

bool TakeResizeSignal() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

bool WindowSize(int fd, int& cols, int& rows) {
  struct winsize ws;
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  cols = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

int ReadSome(int fd, std::string& out, int timeout_ms, const std::vector<int>& others) {
  std::vector<struct pollfd> p = {{fd, POLLIN, 0}, {g_wake, POLLIN, 0}};
  for (int other : others) p.push_back({other, POLLIN, 0});
  const int ready = poll(p.data(), p.size(), timeout_ms);  // negative descriptors are skipped
  if (ready <= 0) return 0;                                // time-out or a signal
  if (p[1].revents != 0) {
    TakeWakes();
    return 0;  // a signal
  }
  if (p[0].revents == 0) return 0;  // one of the others
  char buf[512];
  const ssize_t n = read(fd, buf, sizeof buf);
  if (n < 0) return (errno == EINTR || errno == EAGAIN) ? 0 : -1;
  if (n == 0) return -1;
  out.append(buf, static_cast<size_t>(n));
  return static_cast<int>(n);
}

bool TakeCursorReport(std::string& got, int& col, int& row) {
  for (size_t at = got.find("\x1b["); at != std::string::npos; at = got.find("\x1b[", at + 1)) {
    size_t i = at + 2;
    int r = 0, c = 0;
    bool digits_r = false, digits_c = false;
    while (i < got.size() && got[i] >= '0' && got[i] <= '9' && r < 100000)
      r = r * 10 + (got[i++] - '0'), digits_r = true;
    if (i >= got.size() || got[i] != ';') continue;
    ++i;
    while (i < got.size() && got[i] >= '0' && got[i] <= '9' && c < 100000)
      c = c * 10 + (got[i++] - '0'), digits_c = true;
    if (i >= got.size() || got[i] != 'R' || !digits_r || !digits_c) continue;
    got.erase(at, i + 1 - at);
    col = c;
    row = r;
    return true;
  }
  return false;
}

bool AwaitCursorReport(int in_fd, int timeout_ms, int& col, int& row, std::string& typeahead) {
  const int64_t deadline = NowMs() + timeout_ms;
  std::string got;
  bool answered = false;
  for (;;) {
    // The answer, possibly among keys typed ahead; those stay keys.
    if (TakeCursorReport(got, col, row)) {
      answered = true;
      break;
    }
    // Once past the deadline, still what is there already: the answer may have come while the
    // program was busy.
    const int64_t left = deadline - NowMs();
    const int n = ReadSome(in_fd, got, static_cast<int>(std::max<int64_t>(left, 0)));
    if (n < 0 || (n == 0 && left <= 0)) break;
  }
  typeahead += got;
  return answered;
}

bool WaitForSignal(int ms) {
  if (ms <= 0) return false;
  struct pollfd p = {g_wake, POLLIN, 0};
  const int ready = poll(&p, g_wake >= 0 ? 1 : 0, ms);
  if (ready < 0) return errno == EINTR;
  if (ready == 0) return false;
  TakeWakes();
  return true;
}

}  // namespace host::tty
