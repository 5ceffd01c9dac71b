#include "host/terminal/console_open.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/os/clock.h"
#include "host/os/io.h"
#include "host/terminal/console.h"
#include "host/terminal/console_impl.h"
#include "host/terminal/tty.h"

namespace host {
namespace {

constexpr int kCursorQueryMs = 150;

bool MonoFromEnv() {
  const char* s = std::getenv("QX_MONO");
  return s != nullptr && std::strcmp(s, "1") == 0;
}

// Asks where the terminal's cursor is; the answer is taken when first needed.
void AskForTheCursor(Console::Impl& c) {
  const bool asked = WriteAll(c.out_fd, "\x1b[6n");
  c.answer_due_ms = NowMs() + (asked ? kCursorQueryMs : 0);
  c.decoder.cursor_report_due = true;
  c.query_unsent = false;
}

// The screen is laid over the terminal so that its cursor is the terminal's: the program goes
// on where the shell (or a child program) left the cursor, and nothing is drawn until it writes.
// Not asking now leaves the question until something needs the answer.
void LayOverTerminal(Console::Impl& c, bool ask_now = true) {
  tty::WindowSize(c.out_fd, c.view.term_cols, c.view.term_rows);
  if (ask_now) {
    AskForTheCursor(c);
  } else {
    c.query_unsent = true;
  }
  c.cursor_unknown = true;
  c.origin_unknown = true;
  c.view.pen = -1;
  c.view.cursor_visible = true;
  c.screen.touched.fill(false);  // what the terminal shows now is not ours
  c.shown = c.screen;
}

// Takes the terminal (keys raw) and lays the screen over it, as early as can be: raw mode
// first, so that the answer to the cursor query is not echoed.
void TakeTerminalAtStart(Console::Impl& c, const tty::TerminalInfo& info) {
  if (c.draws_view) c.caps = info.caps;
  c.decoder = MakeKeyDecoder(false, false);  // UTF-8 or not once the locale is known
  for (const auto& [seq, scan] : info.keys) AddKeySequence(c.decoder, seq, scan);
  tty::SetResetSequence(ResetSequence(c));
  tty::EnterRawMode(c.in_fd);
  c.taken = true;
  // A terminal without cursor addressing gets the plain stream, from where the shell left the
  // cursor.
  if (c.draws_view) LayOverTerminal(c);
}

// The answer to the cursor query, waited for what is left of its time; col and row stay as
// they are when none comes.
void AwaitCursorAnswer(Console::Impl& c, int& col, int& row) {
  if (!c.decoder.cursor_report_due) return;  // no query waits (only a view asks one)
  const int left = static_cast<int>(std::max<int64_t>(0, c.answer_due_ms - NowMs()));
  if (tty::AwaitCursorReport(c.in_fd, left, col, row, c.typeahead)) {
    c.decoder.cursor_report_due = false;
  }
}

// The answer to the cursor query (see LayOverTerminal), or the bottom-left corner when none
// came in time.
void TakeCursorAnswer(Console::Impl& c) {
  if (c.query_unsent) AskForTheCursor(c);
  int col = 1, row = c.view.term_rows;
  AwaitCursorAnswer(c, col, row);
  row = std::clamp(row, 1, c.view.term_rows);
  col = std::clamp(col, 1, c.view.term_cols);
  if (c.origin_unknown) {
    c.view.origin_row = OriginForCursor(row, c.view.term_rows);
    c.view.cursor_col = col;
    c.view.cursor_row = row;
  }
  if (c.cursor_unknown) {
    c.screen.cursor_col = c.shown.cursor_col = std::min(col, kScreenCols);
    c.screen.cursor_row = c.shown.cursor_row = row - c.view.origin_row + 1;
  }
  // The shell's lines end above the cursor's row, or with it when it is not at its start.
  if (c.others_unknown) c.view.free_row = col > 1 ? row + 1 : row;
  c.cursor_unknown = false;
  c.origin_unknown = false;
  c.others_unknown = false;
}

}  // namespace

int ParseDelayScale(const char* text) {
  if (text == nullptr || *text == '\0') return 100;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*end != '\0' || v < 0 || v > 100000) return 100;
  return static_cast<int>(v);
}

void NeedScreenCursor(Console::Impl& c) {
  if (c.cursor_unknown) TakeCursorAnswer(c);
}

void NeedView(Console::Impl& c) {
  if (c.origin_unknown || c.others_unknown) TakeCursorAnswer(c);
}

void CursorPlaced(Console::Impl& c) {
  c.cursor_unknown = false;
  if (c.origin_unknown && c.view.term_rows <= kScreenRows) {
    c.origin_unknown = false;
    c.view.origin_row = 1;
    c.view.cursor_col = 0;  // where the terminal's cursor is stays unknown
    c.view.cursor_row = 0;
  }
}

void TakeLateAnswer(Console::Impl& c) {
  if (c.query_unsent) return;  // nothing is on its way
  NeedView(c);
  int col = 0, row = 0;
  AwaitCursorAnswer(c, col, row);
}

void TakeTerminal(Console::Impl& c, bool after_child) {
  tty::EnterRawMode(c.in_fd);
  c.taken = true;
  if (!c.draws_view) {
    c.plain.row = -1;  // others wrote meanwhile: go on on a line of our own
  } else if (after_child && !c.use.full_screen) {
    // What the child wrote stays on the terminal, as it stayed on the DOS screen.
    tty::TakeResizeSignal();
    LayOverTerminal(c, false);
    c.view.notice = false;
  } else {
    // The terminal's content is unknown now (and its size may have changed): the whole view
    // is painted anew, below what the shell wrote meanwhile.
    tty::TakeResizeSignal();
    TakeWindowSize(c);
    AskForTheCursor(c);
    c.others_unknown = true;
    c.view.pen = -1;
    c.view.cursor_visible = true;
  }
  FlushOutput(c);
}

void ReleaseTerminal(Console::Impl& c, bool leaving) {
  TakeLateAnswer(c);
  if (c.draws_view) {
    std::string bytes;
    if (!c.left) bytes += LeaveTerminal(c.screen, c.caps, c.view, c.use);
    c.left = c.left || leaving;
    bytes += ResetSequence(c);
    WriteAll(c.out_fd, bytes);
    c.view.pen = -1;
    c.view.cursor_visible = true;
  }
  tty::RestoreModes();
  c.taken = false;
}

std::unique_ptr<Console> OpenConsole() {
  auto c = std::make_unique<Console::Impl>();
  c->delay_scale = ParseDelayScale(std::getenv("QX_DELAY_SCALE"));
  tty::InstallSignalHandlers();
  const bool terminal = isatty(c->in_fd) && isatty(c->out_fd);
  const tty::TerminalInfo info = terminal ? tty::LoadTerminalInfo() : tty::TerminalInfo{};
  if (terminal) {
    c->on_terminal = true;
    c->draws_view = info.addressable;
    c->output = info.addressable ? kViewOutput : kPlainOutput;
    c->in_fd = tty::OpenOwnReader(c->in_fd);
    TakeTerminalAtStart(*c, info);
  } else {
    c->decoder = MakeKeyDecoder(true, false);
  }
  // Only now: the terminal answers meanwhile.
  c->utf8 = tty::LocaleIsUtf8();
  c->decoder.utf8 = c->utf8;
  c->caps.utf8 = c->utf8;
  c->plain.utf8 = c->utf8;
  if (c->draws_view) {
    c->video_mode = (MonoFromEnv() || c->caps.colors < 8) ? 7 : 3;
  }
  return std::make_unique<Console>(std::move(c));
}

bool ConsoleDrawsScreens() { return isatty(0) && isatty(1) && tty::LoadTerminalInfo().addressable; }

std::unique_ptr<Console> MakeStreamConsole(int in_fd, int out_fd, bool utf8) {
  auto c = std::make_unique<Console::Impl>();
  c->in_fd = in_fd;
  c->out_fd = out_fd;
  c->utf8 = utf8;
  c->decoder = MakeKeyDecoder(true, utf8);
  return std::make_unique<Console>(std::move(c));
}

std::unique_ptr<Console::Impl> ScriptedConsoleState(int video_mode) {
  auto c = std::make_unique<Console::Impl>();
  c->output = kScriptOutput;
  c->scripted = true;
  c->input_ended = true;
  c->video_mode = video_mode;
  return c;
}

}  // namespace host
