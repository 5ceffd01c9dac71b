// What a terminal is and the strings it understands, as the renderer and the pen use them.
#pragma once

#include <string>

namespace host {

// What the terminal is and the strings it understands, from its terminfo entry (filled by
// tty::LoadTerminalInfo). The defaults are the ANSI strings, kept where an entry lacks one.
// Parameterised strings are terminfo templates, formatted here with tparm; a counted cursor
// move the entry lacks is left empty (the single steps are repeated instead).
struct TermCaps {
  bool utf8 = true;  // PC characters as Unicode glyphs, else ASCII stand-ins
  int colors = 256;  // fewer than 8: bold, reverse and blink only; 16 or more: bright colours
  bool rgb = false;  // takes 24-bit colours (COLORTERM, or the entry's RGB or Tc)
  bool bce = true;   // erasing fills with the current background
  std::string cup = "\x1b[%i%p1%d;%p2%dH";  // row, column from 0
  std::string home = "\x1b[H";
  std::string cuu1 = "\x1b[A", cuu = "\x1b[%p1%dA";
  std::string cud1 = "\n", cud = "\x1b[%p1%dB";
  std::string cub1 = "\b", cub = "\x1b[%p1%dD";
  std::string cuf1 = "\x1b[C", cuf = "\x1b[%p1%dC";
  std::string cr = "\r";
  std::string ind = "\n";    // on the last row: scrolls the terminal up
  std::string ri = "\x1bM";  // on the first row: scrolls it down (none: the view is repainted)
  std::string el = "\x1b[K";
  std::string ech = "\x1b[%p1%dX";  // erases that many from the cursor, which stays
  std::string ed = "\x1b[J";        // erases from the cursor to the end of the terminal
  std::string sgr0 = "\x1b[m";      // every attribute off, default colours
  std::string bold = "\x1b[1m", blink = "\x1b[5m", rev = "\x1b[7m";
  std::string setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  std::string setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  bool pc_colour_order = false;  // setaf/setab are the entry's setf/setb (1 is blue, not red)
  std::string civis = "\x1b[?25l", cnorm = "\x1b[?25h";
};

}  // namespace host
