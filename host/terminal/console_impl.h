// The state behind a Console: one struct for the four kinds (terminal, plain terminal, stream,
// scripted). The kind is chosen once, as the console is opened: how output goes out, and the
// flags below; the operations never ask which kind it is.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/terminal/cell_screen.h"
#include "host/terminal/console.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/plain_output.h"
#include "host/terminal/screen_use.h"
#include "host/terminal/terminal_output.h"

namespace host {

/// How output goes out: `write` puts written characters on the screen and adds what goes out
/// for them to `out` (or the transcript); `render` adds what the screen's changes still need.
/// A pipe shows no screen: only its cursor is kept (`cells` false).
struct ConsoleOutput {
  void (*write)(Console::Impl& c, std::string_view pc_chars);
  void (*render)(Console::Impl& c);
  bool cells = true;
};
extern const ConsoleOutput kViewOutput;    // a terminal: the screen drawn as a view over it
extern const ConsoleOutput kPlainOutput;   // a terminal without cursor addressing (TERM=dumb)
extern const ConsoleOutput kStreamOutput;  // not a terminal: the plain characters
extern const ConsoleOutput kScriptOutput;  // a test's: the screen and the transcript only

struct Console::Impl {
  // Chosen as the console is opened (stream mode unless the opener says otherwise). Keys come
  // from in_fd through the decoder, but for a scripted console's, which are all in the buffer
  // from the start: its input has ended.
  ConsoleOutput output = kStreamOutput;
  bool on_terminal = false;  // keys raw; the terminal taken and given back (terminal, plain)
  bool draws_view = false;   // the screen is a view over the terminal (terminal)
  bool scripted = false;     // a test's: no signals reach it, its waits are counted, not slept
  CellScreen screen;
  std::deque<int> keys;  // the keyboard buffer
  bool break_raised = false;
  bool input_ended = false;
  int video_mode = 3;
  ScreenUse use;
  int delay_scale = 100;  // percent
  long delayed_ms = 0;
  std::string transcript;  // scripted console only

  // Stream and terminal.
  int in_fd = 0;
  int out_fd = 1;
  KeyDecoder decoder;
  std::string typeahead;  // bytes read before the decoder was ready
  std::string out;        // output not yet written
  bool utf8 = false;
  PlainView plain;  // plain terminal

  // Terminal.
  CellScreen shown;  // what the terminal shows
  TermCaps caps;
  TermView view;
  bool taken = false;  // the terminal is in our modes
  // The cursor position query is sent as the terminal is taken and its answer taken only when
  // something needs it, so that the program loads meanwhile.
  bool cursor_unknown = false;  // the screen's cursor waits for the answer
  bool origin_unknown = false;  // and so do the view's origin and the terminal's cursor
  bool others_unknown = false;  // and where the shell's lines end, after Ctrl-Z
  int64_t answer_due_ms = 0;    // how long the answer is waited for
  // After a child program the query waits until something needs it: a program that ends
  // without writing more reads nothing of what is typed meanwhile, which is the shell's.
  bool query_unsent = false;
  bool left = false;  // LeaveTerminal has been sent
  bool restored = false;
};

/// Ctrl-Break when one is pending: empties the keyboard buffer, writes "^C" CR LF and throws
/// ProgramExit{255}. Also takes back the terminal after Ctrl-Z.
void CheckBreak(Console::Impl& c);
/// Writes at the cursor without looking for Ctrl-Break.
void WriteRaw(Console::Impl& c, std::string_view pc_chars);
/// Sends what is waiting to the terminal or the output stream.
void FlushOutput(Console::Impl& c);
/// Reads whatever input is there (waiting at most timeout_ms, -1 for ever) into the keyboard
/// buffer; returns at once when a signal arrives or one of `others` becomes readable.
void PumpInput(Console::Impl& c, int timeout_ms, const std::vector<int>& others = {});
/// The bytes that undo what the console set on the terminal (pen, cursor).
std::string ResetSequence(const Console::Impl& c);
/// Hands the signal handlers what they write on the way out: ResetSequence, and a full-screen
/// program's cursor below what it drew.
void UpdateResetSequence(const Console::Impl& c);
/// Whether keys reach the program: not while the terminal is too small for it.
bool Usable(const Console::Impl& c);
/// The window size once more; the next frame repaints the whole view.
void TakeWindowSize(Console::Impl& c);

}  // namespace host
