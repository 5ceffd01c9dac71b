// The pseudo-terminal session: a child on the slave side, libvterm fed from the master side,
// and the emulator's replies written back to the program.
#include "tests/harness/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "host/os/child.h"
#include "host/os/io.h"
#include "host/terminal/utf8.h"
#include "tests/harness/child_process.h"

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Enough for a slow sanitizer build (before scaling); a session that runs this long without
// exiting is hung.
constexpr milliseconds kRawModeWait(10000);
constexpr milliseconds kSettleCap(20000);
constexpr milliseconds kLoneEscPause(80);
// How long the program must be seen waiting for input, with nothing written meanwhile, before
// it counts: keys written to the master side reach the slave's queue a moment later (up to
// some 15 ms seen on a machine loaded twice over).
constexpr milliseconds kInputWaitSteady(50);

// The system calls a program waits for terminal input in.
bool IsInputWaitCall(long nr) {
  switch (nr) {
#ifdef SYS_poll
    case SYS_poll:
#endif
#ifdef SYS_select
    case SYS_select:
#endif
    case SYS_ppoll:
    case SYS_pselect6:
    case SYS_read:
      return true;
    default:
      return false;
  }
}

// A cell's glyph as UTF-8: nothing for an erased cell or the right half of a wide glyph.
void AppendGlyph(std::string& out, const VTermScreenCell& cell) {
  if (cell.chars[0] == static_cast<uint32_t>(-1)) return;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) {
    host::AppendUtf8(out, cell.chars[i]);
  }
}

// A row of cells as the screen shows it: an erased cell is a blank; trailing blanks removed.
std::string CellsText(const VTermScreenCell* cells, int cols) {
  std::string s;
  for (int c = 0; c < cols; ++c) {
    if (cells[c].chars[0] == 0) {
      s += ' ';
    } else {
      AppendGlyph(s, cells[c]);
    }
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int PaletteIndex(const VTermColor& c, bool is_fg) {
  if (is_fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;
}

// A descriptor closed when it goes out of scope.
struct OwnedFd {
  explicit OwnedFd(int fd) : fd(fd) {}
  OwnedFd(OwnedFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
  OwnedFd& operator=(OwnedFd&&) = delete;
  ~OwnedFd() {
    if (fd >= 0) close(fd);
  }
  int fd;
};

[[noreturn]] void Fail(const char* call) {
  const int e = errno;
  throw std::runtime_error(std::string(call) + ": " + std::strerror(e));
}

// The program with its arguments, in the session's terminal's environment.
ExecPlan SessionPlan(const std::string& program, const SessionOptions& options) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  ChildEnv env = MakeChildEnv(options.env, options.unset_env);
  env.Set("TERM", options.term);
  env.Set("COLUMNS", std::to_string(options.cols));
  env.Set("LINES", std::to_string(options.rows));
  return MakeExecPlan(argv, env, options.cwd);
}

int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

struct TerminalSession::Impl {
  pid_t pid = -1;            // the program
  pid_t shell_pid = -1;      // the job-control shell between us and the program
  bool shell_stays = false;  // it stays after the program: reaped at the end of the session
  int events = -1;           // its reports
  bool stopped = false;
  int master = -1;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  int rows = 25;
  int cols = 80;
  std::string output;
  std::string initial_modes;
  bool eof = false;     // the slave side is closed
  bool exited = false;  // reaped
  int exit_code = -1;
  long max_rss_kb = 0;
  bool seen_raw = false;  // the program has taken the terminal at least once
  std::string slave_name;
  bool cursor_visible = true;
  std::vector<std::string> scrollback;
  int bells = 0;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    Reap(false);
    if (!exited && pid > 0) {
      // The program leads its own process group: end its children too.
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      Reap(true);
    }
    if (shell_pid > 0) {
      kill(shell_pid, SIGKILL);
      ReapShell();
    }
    if (events >= 0) close(events);
    if (master >= 0) close(master);
    if (vt) vterm_free(vt);
  }

  /// Opens the pseudo-terminal, rows x cols, as a user's shell leaves it: cooked, echoing,
  /// UTF-8. Returns its slave side.
  OwnedFd OpenTerminal() {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    int fd = -1;
    if (openpty(&master, &fd, nullptr, nullptr, &ws) != 0) Fail("openpty");
    OwnedFd slave(fd);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    if (const char* name = ttyname(slave.fd)) slave_name = name;
    termios t{};
    tcgetattr(slave.fd, &t);
    t.c_iflag |= IUTF8;
    tcsetattr(slave.fd, TCSANOW, &t);
    tcgetattr(master, &t);
    initial_modes = FormatModes(t);
    return slave;
  }

  /// The emulator on the master side, rows x cols, in the theme's default colours.
  void StartEmulator(Theme theme) {
    vt = vterm_new(rows, cols);
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, &OnVtermOutput, this);
    screen = vterm_obtain_screen(vt);
    static VTermScreenCallbacks callbacks{};
    callbacks.settermprop = &OnTermProp;
    callbacks.bell = &OnBell;
    callbacks.sb_pushline = &OnPushLine;
    vterm_screen_set_callbacks(screen, &callbacks, this);
    if (theme == Theme::kLight) {
      VTermColor fg, bg;
      vterm_color_rgb(&fg, 0, 0, 0);
      vterm_color_rgb(&bg, 255, 255, 255);
      vterm_state_set_default_colors(vterm_obtain_state(vt), &fg, &bg);
    }
    vterm_screen_reset(screen, 1);
  }

  /// Forks the job-control shell that runs plan on the slave side and reports on events.
  void StartShell(int slave, const ExecPlan& plan, bool stays) {
    int event_pipe[2];
    if (pipe2(event_pipe, O_CLOEXEC) != 0) Fail("pipe");
    events = event_pipe[0];
    const OwnedFd event_end(event_pipe[1]);
    const pid_t shell = fork();
    if (shell < 0) Fail("fork");
    if (shell == 0) {
      close(master);
      close(events);
      RunJobShell(slave, plan, event_end.fd, stays);  // does not return
    }
    shell_pid = shell;
  }

  static int OnTermProp(VTermProp prop, VTermValue* val, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Impl*>(user)->cursor_visible = val->boolean;
    return 1;
  }

  static int OnBell(void* user) {
    ++static_cast<Impl*>(user)->bells;
    return 1;
  }

  static int OnPushLine(int cols, const VTermScreenCell* cells, void* user) {
    static_cast<Impl*>(user)->scrollback.push_back(CellsText(cells, cols));
    return 1;
  }

  static void OnVtermOutput(const char* s, size_t len, void* user) {
    auto* self = static_cast<Impl*>(user);
    host::WriteAll(self->master, std::string_view(s, len));
  }

  void Handle(const JobEvent& e) {
    switch (e.kind) {
      case JobEvent::kStarted:
        pid = e.pid;
        break;
      case JobEvent::kStopped:
        stopped = true;
        break;
      case JobEvent::kContinued:
        stopped = false;
        break;
      case JobEvent::kEnded:
        exited = true;
        stopped = false;
        exit_code = host::ExitStatusOf(e.status);
        max_rss_kb = e.max_rss_kb;
        break;
    }
  }

  /// Takes the shell's reports: those waiting (timeout_ms 0), or waits for one. False when
  /// none came.
  bool TakeEvents(int timeout_ms) {
    if (events < 0) return false;
    bool got = false;
    for (;;) {
      pollfd p{events, POLLIN, 0};
      int r = poll(&p, 1, got ? 0 : timeout_ms);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      JobEvent e;
      ssize_t n = read(events, &e, sizeof e);
      if (n < 0 && errno == EINTR) continue;
      if (n != static_cast<ssize_t>(sizeof e)) {  // the shell is gone
        close(events);
        events = -1;
        if (!exited) {
          exited = true;
          exit_code = -1;
        }
        break;
      }
      Handle(e);
      got = true;
    }
    if (exited && !shell_stays) ReapShell();
    return got;
  }

  void ReapShell() {
    if (shell_pid <= 0) return;
    while (waitpid(shell_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    shell_pid = -1;
  }

  void Reap(bool block) {
    if (exited) return;
    if (!block) {
      TakeEvents(0);
      return;
    }
    while (!exited && events >= 0) TakeEvents(-1);
  }

  /// Reads what the program wrote within timeout_ms (0: only what is already there); true when
  /// something arrived.
  bool Pump(int timeout_ms) {
    bool got = false;
    for (;;) {
      // The shell's reports wake a wait too, so that a stop or the end is seen at once.
      pollfd p[2] = {{eof ? -1 : master, POLLIN, 0}, {events, POLLIN, 0}};
      if (eof && events < 0) break;
      int r = poll(p, 2, got ? 0 : timeout_ms);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      if (p[1].revents) TakeEvents(0);
      if (!p[0].revents) break;  // a report: let the caller look
      char buf[8192];
      ssize_t n = read(master, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {  // EIO: every holder of the slave side has closed it
        eof = true;
        break;
      }
      output.append(buf, static_cast<size_t>(n));
      vterm_input_write(vt, buf, static_cast<size_t>(n));
      got = true;
    }
    return got;
  }

  /// Everything the program wrote before it ended reaches the emulator.
  void DrainAfterExit() {
    auto until = Clock::now() + milliseconds(50);
    while (!eof && Clock::now() < until) {
      if (Pump(MsLeft(until))) until = Clock::now() + milliseconds(50);
    }
  }

  /// Whether the program is blocked in a wait for input with nothing left unread in the
  /// terminal. Where the kernel does not tell the system call, being asleep counts.
  bool WaitsForInput() const {
    if (pid <= 0 || exited || stopped) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t paren = line.rfind(')');
    if (paren == std::string::npos || paren + 2 >= line.size() || line[paren + 2] != 'S')
      return false;
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    long nr = -1;
    if (call >> nr && !IsInputWaitCall(nr)) return false;
    return UnreadInput() <= 0;
  }

  /// Bytes typed that the program has not read yet (-1 when that cannot be told).
  int UnreadInput() const {
    const int fd = open(slave_name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    int n = -1;
    if (ioctl(fd, FIONREAD, &n) != 0) n = -1;
    close(fd);
    return n;
  }

  bool InRawMode() const {
    termios t{};
    if (tcgetattr(master, &t) != 0) return false;
    return (t.c_lflag & ICANON) == 0;
  }

  std::string Row(int row) const {
    std::vector<VTermScreenCell> cells(static_cast<size_t>(cols));
    for (int c = 0; c < cols; ++c) vterm_screen_get_cell(screen, VTermPos{row, c}, &cells[c]);
    return CellsText(cells.data(), cols);
  }

  std::string Screen() const {
    std::string s;
    for (int r = 0; r < rows; ++r) {
      if (r) s += '\n';
      s += Row(r);
    }
    return s;
  }
};

TerminalSession::TerminalSession(const std::string& program, SessionOptions options)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.rows = options.rows;
  m.cols = options.cols;
  {
    const OwnedFd slave = m.OpenTerminal();
    m.StartEmulator(options.theme);
    m.shell_stays = options.shell_stays;
    m.StartShell(slave.fd, SessionPlan(program, options), options.shell_stays);
  }  // only the shell holds the slave side now, so that its closing is seen
  // The program's pid comes first.
  while (m.pid < 0 && m.events >= 0) m.TakeEvents(-1);
}

// Impl's destructor ends the program and the shell and closes the terminal.
TerminalSession::~TerminalSession() = default;

void TerminalSession::Type(std::string_view key_sequence) {
  Impl& m = *impl_;
  if (!m.seen_raw) {
    // Keys typed before the program has taken the terminal would be echoed by the line
    // discipline; wait until it has (or give up and type anyway).
    auto deadline = Clock::now() + Scaled(kRawModeWait);
    while (!m.InRawMode() && !m.eof && Clock::now() < deadline) m.Pump(10);
    m.seen_raw = true;
  }
  host::WriteAll(m.master, key_sequence);
  if (key_sequence == key::kEsc) {
    auto until = Clock::now() + kLoneEscPause;
    while (Clock::now() < until) m.Pump(MsLeft(until));
  }
  m.Pump(0);
}

void TerminalSession::TypeLine(std::string_view line) {
  Impl& m = *impl_;
  host::WriteAll(m.master, std::string(line) + "\r");
  m.Pump(0);
}

void TerminalSession::TypeText(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t len = 1;
    auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xF0)
      len = 4;
    else if (lead >= 0xE0)
      len = 3;
    else if (lead >= 0xC0)
      len = 2;
    len = std::min(len, text.size() - i);
    Type(text.substr(i, len));
    i += len;
  }
}

void TerminalSession::Resize(int cols, int rows) {
  Impl& m = *impl_;
  m.Pump(0);  // what the program wrote before lands at the old size
  vterm_set_size(m.vt, rows, cols);
  m.rows = rows;
  m.cols = cols;
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(m.master, TIOCSWINSZ, &ws);
  m.Pump(0);
}

void TerminalSession::Signal(int signo) {
  if (impl_->pid <= 0 || impl_->exited) return;
  // Continuing is for the whole job, as a shell's fg does it.
  if (signo == SIGCONT) kill(-impl_->pid, signo);
  kill(impl_->pid, signo);
}

bool TerminalSession::WaitForText(std::string_view text, milliseconds timeout) {
  Impl& m = *impl_;
  auto deadline = Clock::now() + Scaled(timeout);
  m.Pump(0);
  for (;;) {
    std::string screen = m.Screen();
    if (screen.find(text) != std::string::npos) return true;
    if (m.eof) return false;
    int left = MsLeft(deadline);
    if (left == 0) return false;
    m.Pump(left);
  }
}

bool TerminalSession::WaitUntil(const std::function<bool()>& condition, milliseconds timeout) {
  Impl& m = *impl_;
  auto deadline = Clock::now() + Scaled(timeout);
  m.Pump(0);
  for (;;) {
    if (condition()) return true;
    int left = MsLeft(deadline);
    if (left == 0) return false;
    // The condition may hang on something besides output (a file, the terminal modes).
    if (!m.Pump(std::min(left, 10)) && m.eof)
      std::this_thread::sleep_for(milliseconds(std::min(left, 10)));
  }
}

void TerminalSession::Settle(milliseconds quiet) {
  Impl& m = *impl_;
  const auto cap = Clock::now() + Scaled(kSettleCap);
  auto quiet_until = Clock::now() + quiet;
  while (Clock::now() < quiet_until && Clock::now() < cap) {
    if (m.Pump(MsLeft(quiet_until))) quiet_until = Clock::now() + quiet;
    if (m.eof && m.events < 0) break;
  }
}

bool TerminalSession::WaitForInputWait(milliseconds timeout) {
  Impl& m = *impl_;
  const auto deadline = Clock::now() + Scaled(timeout);
  auto steady_since = Clock::time_point::max();
  for (;;) {
    if (m.Pump(0)) steady_since = Clock::time_point::max();
    m.TakeEvents(0);
    if (m.exited || m.eof) return false;
    const auto now = Clock::now();
    if (!m.WaitsForInput()) {
      steady_since = Clock::time_point::max();
    } else if (steady_since == Clock::time_point::max()) {
      steady_since = now;
    } else if (now - steady_since >= kInputWaitSteady) {
      return true;
    }
    if (now >= deadline) return false;
    if (m.Pump(std::min(MsLeft(deadline), 5))) steady_since = Clock::time_point::max();
  }
}

bool TerminalSession::WaitForStop(milliseconds timeout) {
  Impl& m = *impl_;
  auto deadline = Clock::now() + Scaled(timeout);
  for (;;) {
    m.Pump(0);
    m.TakeEvents(0);
    if (m.stopped) return true;
    if (m.exited) return false;
    int left = MsLeft(deadline);
    if (left == 0) return false;
    if (!m.Pump(std::min(left, 5))) m.TakeEvents(std::min(left, 5));
  }
}

int TerminalSession::WaitForExit(milliseconds timeout) {
  Impl& m = *impl_;
  auto deadline = Clock::now() + Scaled(timeout);
  for (;;) {
    m.Pump(0);
    m.Reap(false);
    if (m.exited) break;
    int left = MsLeft(deadline);
    if (left == 0) return -1;
    if (m.eof) {
      // Output closed but the end not yet reported: wait for the report.
      m.TakeEvents(std::min(left, 50));
    } else {
      m.Pump(std::min(left, 50));
    }
  }
  m.DrainAfterExit();
  return m.exit_code;
}

std::string TerminalSession::RowText(int row) const {
  impl_->Pump(0);
  if (row < 1 || row > impl_->rows) return "";
  return impl_->Row(row - 1);
}

std::string TerminalSession::ScreenText() const {
  impl_->Pump(0);
  return impl_->Screen();
}

ScreenCell TerminalSession::Cell(int col, int row) const {
  impl_->Pump(0);
  ScreenCell out;
  if (col < 1 || col > impl_->cols || row < 1 || row > impl_->rows) return out;
  VTermScreenCell cell{};
  vterm_screen_get_cell(impl_->screen, VTermPos{row - 1, col - 1}, &cell);
  AppendGlyph(out.text, cell);
  out.fg = PaletteIndex(cell.fg, true);
  out.bg = PaletteIndex(cell.bg, false);
  auto rgb = [&](VTermColor c) {
    vterm_screen_convert_color_to_rgb(impl_->screen, &c);
    return (uint32_t{c.rgb.red} << 16) | (uint32_t{c.rgb.green} << 8) | c.rgb.blue;
  };
  out.fg_rgb = rgb(cell.fg);
  out.bg_rgb = rgb(cell.bg);
  if (cell.attrs.reverse) std::swap(out.fg_rgb, out.bg_rgb);
  out.bold = cell.attrs.bold;
  out.blink = cell.attrs.blink;
  out.reverse = cell.attrs.reverse;
  return out;
}

int TerminalSession::Rows() const { return impl_->rows; }
int TerminalSession::Cols() const { return impl_->cols; }

std::vector<std::string> TerminalSession::Scrollback() const {
  impl_->Pump(0);
  return impl_->scrollback;
}

int TerminalSession::Bells() const {
  impl_->Pump(0);
  return impl_->bells;
}

int TerminalSession::CursorCol() const {
  impl_->Pump(0);
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.col + 1;
}

int TerminalSession::CursorRow() const {
  impl_->Pump(0);
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.row + 1;
}

void TerminalSession::EmulatorWrite(std::string_view bytes) {
  vterm_input_write(impl_->vt, bytes.data(), bytes.size());
}

bool TerminalSession::CursorVisible() const {
  impl_->Pump(0);
  return impl_->cursor_visible;
}

const std::string& TerminalSession::Output() const {
  impl_->Pump(0);
  return impl_->output;
}

std::string TerminalSession::TerminalModes() const {
  termios t{};
  if (tcgetattr(impl_->master, &t) != 0) return "";
  return FormatModes(t);
}

std::string TerminalSession::InitialTerminalModes() const { return impl_->initial_modes; }

bool TerminalSession::Running() {
  impl_->Pump(0);
  impl_->Reap(false);
  return !impl_->exited;
}

long TerminalSession::PeakRssKb() const {
  if (impl_->exited) return impl_->max_rss_kb;
  // Still running: the high-water mark so far.
  FILE* f = std::fopen(("/proc/" + std::to_string(impl_->pid) + "/status").c_str(), "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

int TerminalSession::Pid() const { return impl_->pid; }

}  // namespace harness
