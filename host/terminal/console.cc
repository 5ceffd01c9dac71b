#include "host/terminal/console.h"

#include <array>
#include <cstdlib>

#include "host/os/clock.h"
#include "host/os/io.h"
#include "host/program_exit.h"
#include "host/terminal/byte_runs.h"
#include "host/terminal/console_impl.h"
#include "host/terminal/console_open.h"
#include "host/terminal/cp437.h"
#include "host/terminal/keys.h"
#include "host/terminal/tty.h"
#include "host/terminal/utf8.h"

namespace host {

namespace {

// Appends the frame that brings the terminal up to date.
void RenderView(Console::Impl& c) {
  if (!c.taken || c.left) return;
  if (c.query_unsent && c.screen == c.shown && !c.view.repaint) return;  // nothing to draw
  NeedView(c);
  c.out += RenderFrame(c.shown, c.screen, c.caps, c.view, c.use);
  c.shown = c.screen;
  UpdateResetSequence(c);
}

// Resumed after Ctrl-Z: the terminal is taken again; resized: the view is painted anew at
// once, also while the program waits for a key.
void TakeScreenSignals(Console::Impl& c) {
  if (c.on_terminal && tty::TakeResumeSignal() && c.taken) TakeTerminal(c, false);
  if (c.draws_view && tty::TakeResizeSignal()) {
    TakeWindowSize(c);
    if (c.taken) FlushOutput(c);
  }
}

// The outputs (ConsoleOutput, chosen at open): written characters on the screen, and what goes
// out for them.

// Every bell rings, where it was written: what came before it is shown first.
void WriteView(Console::Impl& c, std::string_view pc_chars) {
  for (size_t at = 0;;) {
    const size_t bell = pc_chars.find('\a', at);
    ConsoleWrite(c.screen, pc_chars.substr(at, bell == std::string_view::npos ? bell : bell - at));
    if (bell == std::string_view::npos) break;
    RenderView(c);
    c.out += '\a';
    at = bell + 1;
  }
}

void WritePlain(Console::Impl& c, std::string_view pc_chars) {
  PlainWrite(c.plain, c.screen, pc_chars, c.out);
}

// Bytes a pipe gets as they are: printable ASCII, and the codes that move the cursor.
constexpr ByteSet kAsIs = [] {
  ByteSet table{};
  for (int b = 32; b < 127; ++b) table[b] = true;
  for (int b : {7, 8, 10, 13}) table[b] = true;
  return table;
}();

// A pipe shows no screen: only the cursor is kept (WhereX, WhereY), and the characters go out
// in runs.
void WriteStream(Console::Impl& c, std::string_view pc_chars) {
  MoveCursor(c.screen, pc_chars);
  if (!c.utf8) {
    c.out += pc_chars;  // the PC characters themselves
    return;
  }
  for (size_t at = 0; at < pc_chars.size();) {
    const size_t run = RunLength(pc_chars, at, 32, 126, kAsIs);
    c.out.append(pc_chars.substr(at, run));
    at += run;
    if (at < pc_chars.size())
      AppendUtf8(c.out, Cp437ToUnicode(static_cast<uint8_t>(pc_chars[at++])));
  }
}

void WriteScript(Console::Impl& c, std::string_view pc_chars) {
  c.transcript += pc_chars;
  ConsoleWrite(c.screen, pc_chars);
}

void RenderPlain(Console::Impl& c) { PlainFlush(c.plain, c.screen, c.out); }
void RenderNothing(Console::Impl&) {}

}  // namespace

const ConsoleOutput kViewOutput{WriteView, RenderView};
const ConsoleOutput kPlainOutput{WritePlain, RenderPlain};
const ConsoleOutput kStreamOutput{WriteStream, RenderNothing, /*cells=*/false};
const ConsoleOutput kScriptOutput{WriteScript, RenderNothing};

std::string ResetSequence(const Console::Impl& c) {
  return c.draws_view ? c.caps.sgr0 + c.caps.cnorm : std::string();
}

void UpdateResetSequence(const Console::Impl& c) {
  std::string bytes = ResetSequence(c);
  if (c.draws_view && c.use.full_screen && !c.view.notice) {
    TermView view = c.view;
    bytes += LeaveTerminal(c.screen, c.caps, view, c.use);
  }
  tty::SetResetSequence(bytes);
}

bool Usable(const Console::Impl& c) { return !c.draws_view || !c.taken || ViewFits(c.view, c.use); }

void TakeWindowSize(Console::Impl& c) {
  NeedView(c);  // where the cursor was, at the size it was
  tty::WindowSize(c.out_fd, c.view.term_cols, c.view.term_rows);
  c.view.repaint = true;
  c.view.cursor_col = 0;  // a terminal may move its cursor as it resizes
}

void CheckBreak(Console::Impl& c) {
  TakeScreenSignals(c);
  const bool signalled = !c.scripted && tty::TakeBreakSignal();
  if (!signalled && !c.break_raised) return;
  c.break_raised = false;
  TakeLateAnswer(c);  // not thrown away with the keys, nor waited for in vain then
  c.keys.clear();
  ResetKeys(c.decoder);
  c.typeahead.clear();
  if (c.on_terminal) tty::DiscardInput(c.in_fd);  // nothing left for the shell
  if (c.draws_view && c.taken && (c.use.full_screen || c.view.notice)) {
    // Below what was drawn, not inside it.
    FlushOutput(c);
    c.out += LeaveTerminal(c.screen, c.caps, c.view, c.use);
    c.left = true;
    c.out += "^C\r\n";
  } else {
    WriteRaw(c, "^C\r\n");
  }
  FlushOutput(c);
  throw ProgramExit{255};
}

void WriteRaw(Console::Impl& c, std::string_view pc_chars) {
  NeedScreenCursor(c);
  c.output.write(c, pc_chars);
}

void FlushOutput(Console::Impl& c) {
  c.output.render(c);
  if (c.out.empty()) return;
  WriteAll(c.out_fd, c.out);
  c.out.clear();
}

void PumpInput(Console::Impl& c, int timeout_ms, const std::vector<int>& others) {
  if (c.input_ended) return;
  NeedView(c);  // the answer to the cursor query is not a key
  std::vector<int> got;
  if (!c.typeahead.empty()) {
    FeedKeys(c.decoder, c.typeahead, NowMs(), got);
    c.typeahead.clear();
  }
  if (got.empty()) {
    const int64_t now = NowMs();
    const int esc_wait = KeyWaitMs(c.decoder, now);
    int wait = timeout_ms;
    if (esc_wait >= 0 && (wait < 0 || esc_wait < wait)) wait = esc_wait;
    std::string bytes;
    const int n = tty::ReadSome(c.in_fd, bytes, wait, others);
    if (n < 0) {
      c.input_ended = true;
      FinishKeys(c.decoder, got);
    } else if (n > 0) {
      FeedKeys(c.decoder, bytes, NowMs(), got);
    }
    PollKeys(c.decoder, NowMs(), got);
  }
  for (int k : got) {
    if (k == kBreakCode) {
      c.break_raised = true;
    } else {
      c.keys.push_back(k);
    }
  }
}

Console::Console(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Console::~Console() {
  if (impl_) Restore();
}

int Console::ReadKey() {
  Impl& c = *impl_;
  CheckBreak(c);
  // A terminal shows the output before every key read; a stream's waits while keys are queued:
  // nobody answers it before they are read.
  if (c.on_terminal || c.keys.empty()) FlushOutput(c);
  while (c.keys.empty() || !Usable(c)) {
    if (!Usable(c)) c.keys.clear();  // keys typed on the notice act on nothing
    if (c.input_ended) c.break_raised = true;
    CheckBreak(c);
    PumpInput(c, -1);
    CheckBreak(c);
  }
  const int k = c.keys.front();
  c.keys.pop_front();
  return k;
}

bool Console::KeyPressed() {
  Impl& c = *impl_;
  CheckBreak(c);
  FlushOutput(c);
  if (c.keys.empty()) PumpInput(c, 0);
  CheckBreak(c);
  if (!Usable(c)) c.keys.clear();
  return !c.keys.empty();
}

void Console::FlushKeys() {
  Impl& c = *impl_;
  CheckBreak(c);
  while (!c.input_ended && c.on_terminal) {
    const size_t before = c.keys.size();
    PumpInput(c, 0);
    if (c.keys.size() == before) break;
  }
  c.keys.clear();
  CheckBreak(c);
}

std::string Console::ReadLine(int max_len) {
  std::string line;
  for (;;) {
    const int k = ReadKey();
    if (k == kExtendedKey) {
      ReadKey();  // scan codes take no part in line input
    } else if (k == kKeyEnter) {
      Write("\r\n");
      return line;
    } else if (k == kKeyBackspace) {
      if (!line.empty()) {
        line.pop_back();
        Write("\b \b");
      }
    } else if (k >= 32 && k <= 255 && static_cast<int>(line.size()) < max_len) {
      line += static_cast<char>(k);
      Write(std::string(1, static_cast<char>(k)));
    }
  }
}

void Console::Write(std::string_view pc_chars) {
  CheckBreak(*impl_);
  WriteRaw(*impl_, pc_chars);
}

void Console::WriteLine(std::string_view pc_chars) {
  Write(pc_chars);
  Write("\r\n");
}

void Console::ClearScreen() {
  CheckBreak(*impl_);
  if (impl_->output.cells) {
    host::ClearScreen(impl_->screen);
  } else {
    HomeCursor(impl_->screen);
  }
  CursorPlaced(*impl_);
}

void Console::GotoXY(int col, int row) {
  CheckBreak(*impl_);
  if (host::GotoXY(impl_->screen, col, row)) CursorPlaced(*impl_);
}

int Console::WhereX() const {
  NeedScreenCursor(*impl_);
  return impl_->screen.cursor_col;
}

int Console::WhereY() const {
  NeedScreenCursor(*impl_);
  return impl_->screen.cursor_row;
}

void Console::ClrEol() {
  CheckBreak(*impl_);
  NeedScreenCursor(*impl_);
  ClearToEndOfLine(impl_->screen);
}

void Console::SetTextAttr(uint8_t attr) { impl_->screen.text_attr = attr; }
uint8_t Console::TextAttr() const { return impl_->screen.text_attr; }

void Console::PokeVideo(int offset, const uint8_t* bytes, int count) {
  CheckBreak(*impl_);
  host::PokeVideo(impl_->screen, offset, bytes, count);
}

int Console::VideoMode() const { return impl_->video_mode; }
bool Console::CursorAddressing() const { return impl_->draws_view || !impl_->on_terminal; }

void Console::SetScreenUse(const ScreenUse& use) {
  impl_->use = use;
  UpdateResetSequence(*impl_);
}

void Console::Delay(int ms) {
  Impl& c = *impl_;
  CheckBreak(c);
  FlushOutput(c);
  if (ms <= 0) return;
  c.delayed_ms += ms;
  if (c.scripted) return;
  const int64_t until = NowMs() + static_cast<long long>(ms) * c.delay_scale / 100;
  for (int64_t left; (left = until - NowMs()) > 0;) {
    if (tty::WaitForSignal(static_cast<int>(left))) TakeScreenSignals(c);
  }
}

void Console::Flush() { FlushOutput(*impl_); }

void Console::ShowCursor(bool visible) { impl_->screen.cursor_visible = visible; }

void Console::TakeAllKeys(bool on) {
  Impl& c = *impl_;
  c.decoder.alt_keys = on;
  if (c.on_terminal) tty::SetSignalKeys(!on);
}

bool Console::WaitForInput(int timeout_ms, const std::vector<int>& handles, bool keys) {
  Impl& c = *impl_;
  CheckBreak(c);
  FlushOutput(c);
  if (keys && !c.keys.empty() && Usable(c)) return true;
  if (keys && !c.input_ended) {
    PumpInput(c, timeout_ms, handles);
  } else if (!c.scripted) {
    std::string none;
    tty::ReadSome(-1, none, timeout_ms, handles);
  }
  CheckBreak(c);
  if (!Usable(c)) c.keys.clear();  // keys typed on the notice act on nothing
  return keys && !c.keys.empty();
}

std::vector<int> Console::TakeTypeAhead() {
  Impl& c = *impl_;
  std::vector<int> keys;
  if (!c.on_terminal) return keys;
  // What the terminal holds goes too, after what was read already: the order it was typed in.
  for (size_t before = c.keys.size() + 1; !c.input_ended && c.keys.size() != before;) {
    before = c.keys.size();
    PumpInput(c, 0);
  }
  keys.assign(c.keys.begin(), c.keys.end());
  c.keys.clear();
  return keys;
}

void Console::Suspend() {
  Impl& c = *impl_;
  FlushOutput(c);
  if (c.taken) ReleaseTerminal(c, false);
}

void Console::Resume() {
  Impl& c = *impl_;
  if (c.on_terminal && !c.taken && !c.restored) TakeTerminal(c, true);
}

void Console::Restore() {
  Impl& c = *impl_;
  if (c.restored) return;
  FlushOutput(c);
  if (c.taken) ReleaseTerminal(c, true);
  c.restored = true;
}

}  // namespace host
