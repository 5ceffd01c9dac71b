// The state behind a Console: one struct for the three kinds (terminal, stream, scripted).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/cell_screen.h"
#include "host/console.h"
#include "host/key_decoder.h"
#include "host/terminal_output.h"

namespace host {

enum class ConsoleKind { kTerminal, kStream, kScripted };

struct Console::Impl {
  ConsoleKind kind = ConsoleKind::kScripted;
  CellScreen screen;
  std::deque<int> keys;  // the keyboard buffer
  bool break_raised = false;
  bool input_ended = false;
  int video_mode = 3;
  bool screen_fits = true;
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
  bool bell = false;

  // Terminal.
  CellScreen shown;  // what the terminal shows
  TermCaps caps;
  TermView view;
  std::string keypad_on;
  std::string keypad_off;
  bool taken = false;  // the terminal is in our modes
  bool restored = false;
  // The cursor query sent at start, its answer not yet taken: until when to wait for it.
  int64_t cursor_answer_due_ms = -1;
};

/// Ctrl-Break when one is pending: empties the keyboard buffer, writes "^C" CR LF and throws
/// ProgramExit{255}. Also takes back the terminal after Ctrl-Z.
void CheckBreak(Console::Impl& c);
/// Lays the screen over the terminal at its cursor once the start's cursor query is answered
/// (or has waited long enough); the first use of the screen, the output or the keys waits for
/// it, so that the program's own start overlaps the terminal's round trip.
void TakeCursorAnswer(Console::Impl& c);
/// Writes at the cursor without looking for Ctrl-Break.
void WriteRaw(Console::Impl& c, std::string_view pc_chars);
/// Sends what is waiting to the terminal or the output stream.
void FlushOutput(Console::Impl& c);
/// Reads whatever input is there (waiting at most timeout_ms, -1 for ever) into the keyboard
/// buffer; returns at once when a signal arrives.
void PumpInput(Console::Impl& c, int timeout_ms);
/// Takes the terminal (again) and draws the whole screen anew.
void TakeTerminal(Console::Impl& c);
/// Gives the terminal back as it was found.
void ReleaseTerminal(Console::Impl& c);

/// QX_DELAY_SCALE: a percentage for every wait (100 when unset or not a number).
int ParseDelayScale(const char* text);
/// A stream-mode console over the given descriptors (keys from in_fd, plain output to out_fd).
std::unique_ptr<Console> MakeStreamConsole(int in_fd, int out_fd, bool utf8);

}  // namespace host
