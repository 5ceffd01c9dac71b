// A line program's output on a terminal that cannot place its cursor (TERM=dumb): the plain
// character stream, with only backspace, carriage return and line feed to move. Pure, as the
// frame renderer is.
//
// The terminal's cursor follows the screen's lazily: moves are made when a character is
// written or the output is flushed, so that going back over a wrap (which a terminal without
// cursor addressing cannot do) shows the row above again on the line the terminal is on, up to
// the cursor: what the terminal's last line shows is the screen's row at the cursor.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/terminal/cell_screen.h"

namespace host {

struct PlainView {
  /// The screen row the terminal's line shows, counted since the start (scrolls included);
  /// -1 when not known (others wrote on the terminal).
  int64_t row = 1;
  int col = 1;                               // the terminal's cursor; 81 after the last column
  std::array<uint8_t, kScreenCols> shown{};  // what the line shows (0: nothing)
  bool utf8 = true;
};

/// Writes PC characters at the screen's cursor (as ConsoleWrite) and appends what the terminal
/// is sent for them.
void PlainWrite(PlainView& v, CellScreen& s, std::string_view pc_chars, std::string& out);
/// Brings the terminal's cursor to the screen's (before a key is read, and at the end).
void PlainFlush(PlainView& v, const CellScreen& s, std::string& out);

}  // namespace host
