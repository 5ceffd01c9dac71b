/*
 * Builds the three kinds of console and moves the terminal between the program's modes and the
 * ones it was found in. OpenConsole takes terminal mode when both descriptors are terminals and
 * the terminal is addressable, and stream mode otherwise. Opening a terminal normally just sends a
 * cursor query; TakeCursorAnswer later places the screen, so the view's origin and cursor hold
 * nothing usable before it has run.
 */
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/console.h"
#include "host/console_impl.h"
#include "host/tty.h"

namespace host {
namespace {

constexpr int kCursorQueryMs = 150;

bool MonoFromEnv() {
  const char* s = std::getenv("QX_MONO");
  return s != nullptr && std::strcmp(s, "1") == 0;
}

std::string ResetSequence(const Console::Impl& c) { return c.caps.sgr0 + c.caps.cnorm; }

// The screen is laid over the terminal so that its cursor is the terminal's: the program goes
// on where the shell (or a child program) left the cursor, and nothing is drawn until it writes.
void LayOverTerminalAt(Console::Impl& c, int col, int row) {
  row = std::clamp(row, 1, c.view.term_rows);
  col = std::clamp(col, 1, c.view.term_cols);
  c.view.origin_row = OriginForCursor(row, c.view.term_rows);
  c.view.cursor_col = col;
  c.view.cursor_row = row;
  c.view.pen = -1;
  c.view.cursor_visible = true;
  c.screen.cursor_col = std::min(col, kScreenCols);
  // Both rows count from 1, and origin_row is the terminal row of screen row 1: with origin 5,
  // terminal row 7 is screen row 3.
  c.screen.cursor_row = row - c.view.origin_row + 1;
  c.screen.touched.fill(false);  // what the terminal shows now is not ours
  c.shown = c.screen;
}

// Asks where the cursor is; the answer is taken when the program first needs it.
void LayOverTerminal(Console::Impl& c) {
  tty::WindowSize(c.out_fd, c.view.term_cols, c.view.term_rows);
  c.screen_fits = c.view.term_cols >= kScreenCols && c.view.term_rows >= kScreenRows;
  if (tty::WriteAll(c.out_fd, "\x1b[6n")) {
    c.cursor_answer_due_ms = tty::NowMs() + kCursorQueryMs;
  } else {
    c.decoder.cursor_report_due = true;
    LayOverTerminalAt(c, 1, c.view.term_rows);
  }
}

void OpenTerminal(Console::Impl& c, const tty::TerminalInfo& info) {
  c.caps = info.caps;
  c.caps.utf8 = c.utf8;
  c.decoder = MakeKeyDecoder(false, c.utf8);
  for (const auto& [seq, scan] : info.keys) AddKeySequence(c.decoder, seq, scan);
  c.video_mode = (MonoFromEnv() || c.caps.colors < 8) ? 7 : 3;
  // Needs c.caps filled in above, and comes before raw mode so that the sequence is already
  // registered when the modes change.
  tty::SetResetSequence(ResetSequence(c));
  tty::EnterRawMode(c.in_fd);
  c.taken = true;
  LayOverTerminal(c);
}

}  // namespace

void TakeCursorAnswer(Console::Impl& c) {
  if (c.cursor_answer_due_ms < 0) return;
  int col = 1, row = c.view.term_rows;
  // The deadline is absolute, so time spent since the query counts: 100 ms after it at most 50 ms
  // are left, and after 200 ms the wait is 0, not negative.
  const int left = static_cast<int>(std::max<int64_t>(0, c.cursor_answer_due_ms - tty::NowMs()));
  c.cursor_answer_due_ms = -1;
  if (!tty::AwaitCursorReport(c.in_fd, left, col, row, c.typeahead)) {
    c.decoder.cursor_report_due = true;
  }
  LayOverTerminalAt(c, col, row);
}

int ParseDelayScale(const char* text) {
  if (text == nullptr || *text == '\0') return 100;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // The whole text must be a number: "50" gives 50 and "0" gives 0, but "50%" stops at the percent
  // sign and gives 100. An overflowing value comes back from strtol as LONG_MAX or LONG_MIN and
  // fails the range test.
  if (*end != '\0' || v < 0 || v > 100000) return 100;
  return static_cast<int>(v);
}

void TakeTerminal(Console::Impl& c) {
  tty::EnterRawMode(c.in_fd);
  c.taken = true;
  // The terminal's content is unknown now: paint every cell the program has touched.
  c.shown = CellScreen{};
  c.shown.scrolls = c.screen.scrolls;
  c.view.pen = -1;
  // Columns count from 1, so 0 matches no real cursor position.
  c.view.cursor_col = 0;
  c.view.cursor_visible = true;
  FlushOutput(c);
}

void ReleaseTerminal(Console::Impl& c) {
  tty::WriteAll(c.out_fd, ResetSequence(c));
  c.view.pen = -1;
  c.view.cursor_visible = true;
  tty::RestoreModes();
  c.taken = false;
}

std::unique_ptr<Console> OpenConsole() {
  auto c = std::make_unique<Console::Impl>();
  c->delay_scale = ParseDelayScale(std::getenv("QX_DELAY_SCALE"));
  c->utf8 = tty::LocaleIsUtf8();
  tty::InstallSignalHandlers();
  const bool terminal = isatty(c->in_fd) && isatty(c->out_fd);
  const tty::TerminalInfo info = terminal ? tty::LoadTerminalInfo(c->out_fd) : tty::TerminalInfo{};
  if (terminal && info.addressable) {
    c->kind = ConsoleKind::kTerminal;
    // Replaced before OpenTerminal, which enters raw mode on in_fd.
    c->in_fd = tty::OpenOwnReader(c->in_fd);
    OpenTerminal(*c, info);
  } else {
    c->kind = ConsoleKind::kStream;
    c->decoder = MakeKeyDecoder(true, c->utf8);
  }
  return std::make_unique<Console>(std::move(c));
}

std::unique_ptr<Console> MakeStreamConsole(int in_fd, int out_fd, bool utf8) {
  auto c = std::make_unique<Console::Impl>();
  c->kind = ConsoleKind::kStream;
  c->in_fd = in_fd;
  c->out_fd = out_fd;
  c->utf8 = utf8;
  c->decoder = MakeKeyDecoder(true, utf8);
  return std::make_unique<Console>(std::move(c));
}

std::unique_ptr<Console> MakeScriptedConsole(int video_mode) {
  auto c = std::make_unique<Console::Impl>();
  c->kind = ConsoleKind::kScripted;
  c->video_mode = video_mode;
  return std::make_unique<Console>(std::move(c));
}

}  // namespace host
