#include "bench/ncurses_replay.h"

#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "host/terminal/cp437.h"

// After our headers: curses defines macros that would clash with them.
#include <curses.h>

namespace bench {
namespace {

constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Colour pair 1 + (attr & 0x7F): the 16 x 8 PC colours; blink is an attribute of its own.
void InitPcPairs() {
  for (int a = 0; a < 128; ++a) {
    const int fg = a & 0x0F, bg = a >> 4;
    const short cfg = fg == 7 ? -1 : static_cast<short>(kAnsiOfDos[fg & 7] + (fg & 8));
    const short cbg = (bg == 0 && fg != 0) ? -1 : static_cast<short>(kAnsiOfDos[bg]);
    init_pair(static_cast<short>(a + 1), cfg, cbg);
  }
}

void Paint(const host::CellScreen& s) {
  for (int row = 1; row <= host::kScreenRows; ++row) {
    for (int col = 1; col <= host::kScreenCols; ++col) {
      const int i = (row - 1) * host::kScreenCols + col - 1;
      if (!s.touched[i]) continue;
      const host::Cell c = s.cells[i];
      wchar_t glyph[2] = {static_cast<wchar_t>(host::Cp437ToUnicode(c.ch)), 0};
      if (glyph[0] == 0) glyph[0] = L' ';
      cchar_t cc;
      setcchar(&cc, glyph, (c.attr & 0x80) ? A_BLINK : A_NORMAL,
               static_cast<short>((c.attr & 0x7F) + 1), nullptr);
      // Without moving the cursor, so that the last cell does not scroll.
      mvadd_wchnstr(row - 1, col - 1, &cc, 1);
    }
  }
  curs_set(s.cursor_visible ? 1 : 0);
  move(s.cursor_row - 1, s.cursor_col - 1);
}

long SizeOf(FILE* f) {
  std::fflush(f);
  struct stat st;
  return fstat(fileno(f), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

}  // namespace

long NcursesChangeBytes(const host::CellScreen& before, const host::CellScreen& after) {
  // ncursesw writes UTF-8 only under a UTF-8 locale; the size comes from the environment
  // since the output is no terminal.
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) return -1;
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  FILE* out = std::tmpfile();
  FILE* in = std::fopen("/dev/null", "r");
  if (out == nullptr || in == nullptr) return -1;
  long result = -1;
  SCREEN* sp = newterm("xterm-256color", out, in);
  if (sp != nullptr) {
    set_term(sp);
    typeahead(-1);
    start_color();
    use_default_colors();
    InitPcPairs();
    Paint(before);
    refresh();
    const long mark = SizeOf(out);
    Paint(after);
    refresh();
    result = SizeOf(out) - mark;
    endwin();
    delscreen(sp);
  }
  std::fclose(out);
  std::fclose(in);
  return result;
}

}  // namespace bench
