#include "host/terminal/plain_output.h"

#include <algorithm>

#include "host/terminal/cp437.h"

namespace host {
namespace {

// The character of a counted row's cell, blank for a row that has left the screen.
uint8_t CharAt(const CellScreen& s, int col, int64_t row) {
  const int64_t r = row - s.scrolls;
  if (r < 1 || r > kScreenRows) return ' ';
  const int i = static_cast<int>(r - 1) * kScreenCols + col - 1;
  return s.touched[i] ? s.cells[i].ch : ' ';
}

void Show(PlainView& v, uint8_t ch, std::string& out) {
  AppendGlyph(out, ch, v.utf8);
  v.shown[v.col - 1] = ch == ' ' ? 0 : ch;
  ++v.col;
}

// Writes the row's cells from the terminal's column up to col.
void WriteUpTo(PlainView& v, const CellScreen& s, int col, std::string& out) {
  while (v.col < col) Show(v, CharAt(s, v.col, v.row), out);
}

// The terminal's cursor is at the start of an empty line, which shows `row`.
void AtLineStart(PlainView& v, int64_t row) {
  v.row = row;
  v.col = 1;
  v.shown.fill(0);
}

void NewLine(PlainView& v, int64_t row, std::string& out) {
  out += "\r\n";
  AtLineStart(v, row);
}

bool LineIsBlank(const PlainView& v) {
  return std::all_of(v.shown.begin(), v.shown.end(), [](uint8_t c) { return c == 0; });
}

// The screen row `row` (from 1) counted since the start.
int64_t CountedRow(const CellScreen& s, int row) { return row + int64_t{s.scrolls}; }

void PlainMoveTo(PlainView& v, const CellScreen& s, int col, int64_t row, std::string& out) {
  if (v.row < 0) {
    NewLine(v, row, out);
  } else if (row > v.row) {
    for (int64_t r = v.row; r < row; ++r) out += "\r\n";
    AtLineStart(v, row);
  } else if (row < v.row) {
    // Up, where the terminal cannot go: the line it is on shows that row from now on, or a
    // new line does when this one shows something.
    if (LineIsBlank(v)) {
      if (v.col != 1) out += '\r';
      v.row = row;
      v.col = 1;
    } else {
      NewLine(v, row, out);
    }
  }
  if (col == v.col) return;
  if (v.col > kScreenCols || col == 1 || v.col - col > col) {
    out += '\r';  // a pending wrap is only surely left by a carriage return
    v.col = 1;
  }
  if (col < v.col) {
    out.append(static_cast<size_t>(v.col - col), '\b');
    v.col = col;
  }
  WriteUpTo(v, s, col, out);
}

// One PC character the program wrote at the cursor, once the screen has taken it; col and row
// (counted) are where the cursor was before.
void PlainPut(PlainView& v, const CellScreen& s, uint8_t ch, int col, int64_t row,
              std::string& out) {
  switch (ch) {
    case 7:
      PlainMoveTo(v, s, col, row, out);  // in its place among what was written
      out += '\a';
      return;
    case 8:
    case 10:
    case 13:
      return;  // the cursor moves when it is next needed
    default:
      // Right after the last column the terminal wraps by itself, as the screen did.
      if (!(v.col > kScreenCols && col == 1 && row == v.row + 1)) {
        PlainMoveTo(v, s, col, row, out);
      } else {
        AtLineStart(v, row);
      }
      Show(v, ch, out);
  }
}

}  // namespace

void PlainWrite(PlainView& v, CellScreen& s, std::string_view pc_chars, std::string& out) {
  for (char ch : pc_chars) {
    const int col = s.cursor_col;
    const int64_t row = CountedRow(s, s.cursor_row);
    ConsoleWrite(s, std::string_view(&ch, 1));
    PlainPut(v, s, static_cast<uint8_t>(ch), col, row, out);
  }
}

void PlainFlush(PlainView& v, const CellScreen& s, std::string& out) {
  PlainMoveTo(v, s, s.cursor_col, CountedRow(s, s.cursor_row), out);
}

}  // namespace host
