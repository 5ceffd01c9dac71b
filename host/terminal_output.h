// Draws the cell screen on a terminal: from the frame last sent and the new one, the bytes that
// bring the terminal up to date. Pure, so that tests and benchmarks can measure it.
//
// The 80 x 25 screen is a window on the terminal: screen row r is terminal row origin_row + r - 1
// (rows off the terminal are not drawn). Cells the program has not touched are never painted, so
// whatever the terminal showed before stays. Attribute 7 (light grey on black) is drawn in the
// terminal's own default colours, and so are a grey foreground and a black background.
#pragma once

#include <string>

#include "host/cell_screen.h"

namespace host {

// What the terminal is and the strings it understands, from its terminfo entry (filled by
// tty::LoadTerminalInfo). The defaults are the ANSI strings, kept where an entry lacks one.
// Parameterised strings are terminfo templates, formatted here with tparm; a counted cursor
// move the entry lacks is left empty (the single steps are repeated instead).
struct TermCaps {
  bool utf8 = true;  // PC characters as Unicode glyphs, else ASCII stand-ins
  int colors = 256;  // fewer than 8: bold, reverse and blink only; 16 or more: bright colours
  bool bce = true;   // erasing fills with the current background
  std::string cup = "\x1b[%i%p1%d;%p2%dH";  // row, column from 0
  std::string home = "\x1b[H";
  std::string cuu1 = "\x1b[A", cuu = "\x1b[%p1%dA";
  std::string cud1 = "\n", cud = "\x1b[%p1%dB";
  std::string cub1 = "\b", cub = "\x1b[%p1%dD";
  std::string cuf1 = "\x1b[C", cuf = "\x1b[%p1%dC";
  std::string cr = "\r";
  std::string ind = "\n";  // on the last row: scrolls the terminal up
  std::string el = "\x1b[K";
  std::string sgr0 = "\x1b[m";  // every attribute off, default colours
  std::string bold = "\x1b[1m", blink = "\x1b[5m", rev = "\x1b[7m";
  std::string setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  std::string setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  bool pc_colour_order = false;  // setaf/setab are the entry's setf/setb (1 is blue, not red)
  std::string civis = "\x1b[?25l", cnorm = "\x1b[?25h";
};

/// What the terminal shows now, as far as the renderer knows; updated by RenderFrame.
struct TermView {
  int term_cols = 80;
  int term_rows = 25;
  int origin_row = 1;  // terminal row of screen row 1 (below 1 on a short terminal)
  int cursor_col = 0;  // terminal cursor (from 1); 0 when unknown
  int cursor_row = 0;
  int pen = -1;  // the attribute the terminal draws with; -1 unknown
  bool cursor_visible = true;
};

/// The bytes that turn `prev` (what the terminal shows) into `next`, scrolling the terminal
/// when `next` has scrolled since, and leaving the cursor where `next` has it.
std::string RenderFrame(const CellScreen& prev, const CellScreen& next, const TermCaps& caps,
                        TermView& view);

/// The terminal's pen for an attribute, from scratch (sgr0 first).
std::string FullSgr(uint8_t attr, const TermCaps& caps);

/// The origin that puts the terminal cursor (row from 1) inside the screen: the highest window
/// holding it, or, on a terminal shorter than 25 rows, the one whose bottom is the terminal's.
int OriginForCursor(int cursor_row, int term_rows);

}  // namespace host
