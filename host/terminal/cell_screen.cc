#include "host/terminal/cell_screen.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "host/terminal/byte_runs.h"

namespace host {
namespace {

// Does no range check: column 80, row 25 gives 24 * 80 + 79 = 1999, the last cell.
int IndexOf(int col, int row) { return (row - 1) * kScreenCols + (col - 1); }

void Put(CellScreen& s, int col, int row, uint8_t ch, uint8_t attr) {
  const int i = IndexOf(col, row);
  s.cells[i] = Cell{ch, attr};
  s.touched[i] = true;
}

void LineFeed(CellScreen& s) {
  if (s.cursor_row < kScreenRows) {
    ++s.cursor_row;
  } else {
    ScrollUp(s);
  }
}

// What a scroll does apart from the cells: the rows that wrapped move up with the text.
void ScrollRecords(CellScreen& s) {
  std::copy(s.continued.begin() + 2, s.continued.end(), s.continued.begin() + 1);
  s.continued[kScreenRows] = false;
  ++s.scrolls;
}

// The cursor's part of ConsoleWrite's line feed.
void LineFeedCursor(CellScreen& s) {
  if (s.cursor_row < kScreenRows) {
    ++s.cursor_row;
  } else {
    ScrollRecords(s);
  }
}

// The cursor's part of ConsoleWrite's BS.
void BackspaceCursor(CellScreen& s) {
  if (s.cursor_col > 1) {
    --s.cursor_col;
  } else if (s.cursor_row > 1 && s.continued[s.cursor_row]) {
    s.cursor_col = kScreenCols;
    --s.cursor_row;
  }
}

// The codes that only move the cursor (and BEL, which does nothing); every other is a glyph.
constexpr bool MovesOnly(uint8_t ch) { return ch == 7 || ch == 8 || ch == 10 || ch == 13; }

constexpr ByteSet kGlyph = [] {
  ByteSet table{};
  for (int ch = 0; ch < 256; ++ch) table[ch] = !MovesOnly(static_cast<uint8_t>(ch));
  return table;
}();

}  // namespace

// A change made through this reference does not mark the cell as touched, as Put does.
Cell& CellAt(CellScreen& s, int col, int row) { return s.cells[IndexOf(col, row)]; }
const Cell& CellAt(const CellScreen& s, int col, int row) { return s.cells[IndexOf(col, row)]; }

void ConsoleWrite(CellScreen& s, std::string_view pc_chars) {
  for (char c : pc_chars) {
    const auto ch = static_cast<uint8_t>(c);
    switch (ch) {
      case 7:
        break;
      case 8:
        BackspaceCursor(s);
        break;
      case 10:
        LineFeed(s);
        break;
      case 13:
        s.cursor_col = 1;
        break;
      default:
        Put(s, s.cursor_col, s.cursor_row, ch, s.text_attr);
        if (++s.cursor_col > kScreenCols) {
          s.cursor_col = 1;
          LineFeed(s);
          s.continued[s.cursor_row] = true;
        }
    }
  }
}

void MoveCursor(CellScreen& s, std::string_view pc_chars) {
  for (size_t at = 0; at < pc_chars.size();) {
    const auto ch = static_cast<uint8_t>(pc_chars[at]);
    if (MovesOnly(ch)) {
      if (ch == 8) BackspaceCursor(s);
      if (ch == 10) LineFeedCursor(s);
      if (ch == 13) s.cursor_col = 1;
      ++at;
      continue;
    }
    size_t glyphs = RunLength(pc_chars, at, 14, 255, kGlyph);
    at += glyphs;
    // Each glyph takes a column; the one in column 80 wraps to the next row.
    for (size_t to_wrap;
         glyphs >= (to_wrap = static_cast<size_t>(kScreenCols + 1 - s.cursor_col));) {
      glyphs -= to_wrap;
      s.cursor_col = 1;
      LineFeedCursor(s);
      s.continued[s.cursor_row] = true;
    }
    s.cursor_col += static_cast<int>(glyphs);
  }
}

void ClearScreen(CellScreen& s) {
  s.cells.fill(Cell{' ', s.text_attr});
  s.touched.fill(true);
  HomeCursor(s);
}

void HomeCursor(CellScreen& s) {
  s.continued.fill(false);
  s.cursor_col = 1;
  s.cursor_row = 1;
}

void ClearToEndOfLine(CellScreen& s) {
  for (int col = s.cursor_col; col <= kScreenCols; ++col) {
    Put(s, col, s.cursor_row, ' ', s.text_attr);
  }
}

bool GotoXY(CellScreen& s, int col, int row) {
  if (col < 1 || col > kScreenCols || row < 1 || row > kScreenRows) return false;
  s.cursor_col = col;
  s.cursor_row = row;
  return true;
}

void ScrollUp(CellScreen& s) {
  std::copy(s.cells.begin() + kScreenCols, s.cells.end(), s.cells.begin());
  std::copy(s.touched.begin() + kScreenCols, s.touched.end(), s.touched.begin());
  for (int col = 1; col <= kScreenCols; ++col) Put(s, col, kScreenRows, ' ', s.text_attr);
  ScrollRecords(s);
}

void PokeVideo(CellScreen& s, int offset, const uint8_t* bytes, int count) {
  constexpr int kBytes = kScreenCols * kScreenRows * 2;
  // Bytes before the screen are dropped; then a lone attribute byte, whole cells, a lone
  // character byte.
  const int64_t first = offset;  // wide: a far-off offset must not overflow
  // With offset -3 and count 10, k starts at 3, the byte that falls on screen offset 0. A negative
  // count is taken as 0.
  int k = static_cast<int>(std::clamp<int64_t>(-first, 0, std::max(count, 0)));
  // With offset 3998 and count 4, end is 2: only the last cell is written.
  const int end = static_cast<int>(std::clamp<int64_t>(kBytes - first, 0, std::max(count, 0)));
  if (k < end && (offset + k) % 2 != 0) {
    const int i = (offset + k) / 2;
    s.cells[i].attr = bytes[k++];
    s.touched[i] = true;
  }
  for (; k + 1 < end; k += 2) {
    const int i = (offset + k) / 2;
    s.cells[i] = Cell{bytes[k], bytes[k + 1]};
    s.touched[i] = true;
  }
  if (k < end) {
    const int i = (offset + k) / 2;
    s.cells[i].ch = bytes[k];
    s.touched[i] = true;
  }
}

std::string RowText(const CellScreen& s, int row) {
  std::string text;
  for (int col = 1; col <= kScreenCols; ++col) text += static_cast<char>(CellAt(s, col, row).ch);
  // For a blank row the search gives npos, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ScreenText(const CellScreen& s) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (row > 1) text += '\n';
    text += RowText(s, row);
  }
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

}  // namespace host
