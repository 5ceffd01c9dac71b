// The 80 x 25 text screen of the PC as data: character/attribute cells, the cursor and the
// current text attribute, with the DOS console's rules for writing at the cursor.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

struct CellScreen {
  std::array<Cell, kScreenCols * kScreenRows> cells{};
  int cursor_col = 1;  // 1..80
  int cursor_row = 1;  // 1..25
  uint8_t text_attr = 0x07;
  bool cursor_visible = true;
  /// Cells the program has written, cleared or poked; the others show whatever the terminal
  /// held before the program started, and are never painted.
  std::array<bool, kScreenCols * kScreenRows> touched{};
  /// Rows (from 1) that text written at the cursor wrapped into from the row above: a backspace
  /// at their column 1 goes back to column 80 of that row, so that what was written across the
  /// wrap is erased the way it was written.
  std::array<bool, kScreenRows + 1> continued{};
  /// How many times the screen has scrolled up, so that a renderer can scroll the terminal too.
  uint32_t scrolls = 0;
  bool operator==(const CellScreen&) const = default;
};

/// The cell at column col, row row (both from 1).
Cell& CellAt(CellScreen& s, int col, int row);
const Cell& CellAt(const CellScreen& s, int col, int row);

/// Writes PC characters at the cursor as the DOS console does: BS moves left (at column 1 only
/// back over a wrap), CR to column 1, LF one row down, BEL leaves the screen alone (ringing is
/// the console's), every other code is a glyph; wraps at column 80 and scrolls at row 25.
void ConsoleWrite(CellScreen& s, std::string_view pc_chars);
/// Moves the cursor (and the wrap and scroll records) as ConsoleWrite would, leaving the cells
/// alone: for an output that shows no screen, such as a pipe.
void MoveCursor(CellScreen& s, std::string_view pc_chars);
void ClearScreen(CellScreen& s);  // blanks in the text attribute, cursor 1,1
void HomeCursor(CellScreen& s);   // ClearScreen's cursor and wraps, the cells left alone
void ClearToEndOfLine(CellScreen& s);
/// Out-of-range positions are ignored (false).
bool GotoXY(CellScreen& s, int col, int row);
void ScrollUp(CellScreen& s);
/// Direct write into video memory: offset in bytes from the start of the screen, bytes as
/// character/attribute pairs (an odd offset starts on an attribute byte). Bytes beyond the
/// screen are dropped.
void PokeVideo(CellScreen& s, int offset, const uint8_t* bytes, int count);

/// For tests: the PC characters of a row (from 1), without its trailing blanks.
std::string RowText(const CellScreen& s, int row);
/// For tests: every row as RowText, joined by "\n", without the blank rows at the bottom.
std::string ScreenText(const CellScreen& s);

}  // namespace host
