#include "bench/ncurses_replay.h"

#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/terminal/cp437.h"
#include "host/testing/pc_colours.h"
#include "host/testing/scratch_dir.h"

// After our headers: curses defines macros that would clash with them.
#include <curses.h>

namespace bench {
namespace {

using host::testing::kAnsiOfPc;
using host::testing::kPcOn256;
using host::testing::kPcRgb;

// Colour pair 1 + (attr & 0x7F): the 16 x 8 PC colours; blink is an attribute of its own.
void InitPcPairs(Colours colours) {
  for (int a = 0; a < 128; ++a) {
    const int fg = a & 0x0F, bg = a >> 4;
    if (colours == Colours::k256) {
      init_extended_pair(a + 1, kPcOn256[fg], kPcOn256[bg]);
    } else if (colours == Colours::kRgb) {
      init_extended_pair(a + 1, static_cast<int>(kPcRgb[fg]), static_cast<int>(kPcRgb[bg]));
    } else if (colours == Colours::k16) {
      init_extended_pair(a + 1, kAnsiOfPc[fg & 7] + (fg & 8), kAnsiOfPc[bg]);
    } else {
      const int cfg = fg == 7 ? -1 : kAnsiOfPc[fg & 7] + (fg & 8);
      const int cbg = (bg == 0 && fg != 0) ? -1 : kAnsiOfPc[bg];
      init_extended_pair(a + 1, cfg, cbg);
    }
  }
}

void Paint(const host::CellScreen& s, int rows) {
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= host::kScreenCols; ++col) {
      const int i = (row - 1) * host::kScreenCols + col - 1;
      if (!s.touched[i]) continue;
      const host::Cell c = s.cells[i];
      wchar_t glyph[2] = {static_cast<wchar_t>(host::Cp437ToUnicode(c.ch)), 0};
      if (glyph[0] == 0) glyph[0] = L' ';
      cchar_t cc;
      const int pair = (c.attr & 0x7F) + 1;
      setcchar(&cc, glyph, (c.attr & 0x80) ? A_BLINK : A_NORMAL, 0, &pair);
      // Without moving the cursor, so that the last cell does not scroll.
      mvadd_wchnstr(row - 1, col - 1, &cc, 1);
    }
  }
  curs_set(s.cursor_visible ? 1 : 0);
  move(std::min(s.cursor_row, rows) - 1, s.cursor_col - 1);
}

long SizeOf(FILE* f) {
  std::fflush(f);
  struct stat st;
  return fstat(fileno(f), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// ncurses on a terminal of rows x 80 in the colours asked for: `draw` gets the mark from which
// to count and returns what it counts.
template <typename Draw>
long WithNcurses(Colours colours, int rows, Draw draw) {
  // ncursesw writes UTF-8 only under a UTF-8 locale; the size comes from the environment
  // since the output is no terminal.
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) return -1;
  setenv("LINES", std::to_string(rows).c_str(), 1);
  setenv("COLUMNS", "80", 1);
  // xterm-256color with RGB colours in SGR's own form, as our renderer sends them.
  host::testing::ScratchDir terminfo;
  const char* term = "xterm-256color";
  if (colours == Colours::kRgb) {
    terminfo.Write("direct.src",
                   "qx-direct|xterm-256color with direct colours,\n"
                   "\tRGB, colors#0x1000000, pairs#0x10000,\n"
                   "\tsetab=\\E[48;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%dm,\n"
                   "\tsetaf=\\E[38;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%dm,\n"
                   "\tuse=xterm-256color,\n");
    const std::string tic =
        "tic -x -o '" + terminfo.path() + "' '" + terminfo.File("direct.src") + "' 2>/dev/null";
    if (std::system(tic.c_str()) != 0) return -1;
    setenv("TERMINFO", terminfo.path().c_str(), 1);
    term = "qx-direct";
  }
  FILE* out = std::tmpfile();
  FILE* in = std::fopen("/dev/null", "r");
  if (out == nullptr || in == nullptr) return -1;
  long result = -1;
  SCREEN* sp = newterm(term, out, in);
  if (sp != nullptr) {
    set_term(sp);
    typeahead(-1);
    start_color();
    use_default_colors();
    InitPcPairs(colours);
    result = draw([&] { return SizeOf(out); });
    endwin();
    delscreen(sp);
  }
  unsetenv("TERMINFO");
  std::fclose(out);
  std::fclose(in);
  return result;
}

}  // namespace

long NcursesChangeBytes(const host::CellScreen& before, const host::CellScreen& after,
                        Colours colours, int rows) {
  return WithNcurses(colours, rows, [&](auto size) {
    Paint(before, rows);
    refresh();
    const long mark = size();
    Paint(after, rows);
    refresh();
    return size() - mark;
  });
}

long NcursesRepaintBytes(const host::CellScreen& screen, Colours colours, int rows) {
  return WithNcurses(colours, rows, [&](auto size) {
    Paint(screen, rows);
    refresh();
    const long mark = size();
    clearok(curscr, TRUE);
    refresh();
    return size() - mark;
  });
}

}  // namespace bench
