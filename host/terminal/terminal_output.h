// Draws the cell screen on a terminal: from the frame last sent and the new one, the bytes that
// bring the terminal up to date. Pure, so that tests and benchmarks can measure it.
//
// The 80 x 25 screen is a window on the terminal: screen row r is terminal row origin_row + r - 1.
// On a terminal of fewer than 25 rows the view follows the cursor: when the cursor leaves it,
// its row and the rows above it that fit are shown. When the cursor goes down the terminal
// scrolls up (the rows that leave go to its scrollback, as a line program's output does); when
// it goes back up (a cleared screen) the terminal scrolls down and the rows that come back are
// painted. A terminal too small for the program (under 80 columns or under ScreenUse::min_rows)
// shows a notice naming the size needed instead, until it is large enough again. After a resize
// nothing the terminal shows is trusted: the whole view is painted anew, and after others wrote
// on the terminal (a shell, while the program was stopped) below what they wrote. The terminal
// is never erased from its first row down at once, which some terminals keep a copy of in their
// scrollback: every row the program wrote goes there once.
//
// Cells the program has not touched are never painted, so whatever the terminal showed before
// stays. A line program's attribute 7 (light grey on black) is drawn in the terminal's own
// default colours, and so are a grey foreground and a black background; a full-screen program's
// cells always get their own colours, whatever the terminal's theme, and a program that shows
// the PC's own colours gets them as the PC showed them where the terminal has more than 16
// (its palette's 0..15 are the user's, and xterm's brown is olive).
#pragma once

#include <string>
#include <vector>

#include "host/terminal/cell_screen.h"
#include "host/terminal/screen_use.h"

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

/// What the terminal shows now, as far as the renderer knows; updated by RenderFrame.
struct TermView {
  int term_cols = 80;
  int term_rows = 25;
  int origin_row = 1;  // terminal row of screen row 1 (below 1 on a short terminal)
  int cursor_col = 0;  // terminal cursor (from 1); 0 when unknown
  int cursor_row = 0;
  int pen = -1;  // the attribute the terminal draws with; -1 unknown
  bool cursor_visible = true;
  /// What the terminal shows cannot be trusted (it was resized, or others wrote on it): the
  /// next frame paints the whole view anew.
  bool repaint = false;
  bool notice = false;  // the terminal shows the too-small notice, not the screen
  /// Others wrote on the terminal's rows above this one (a shell, while the program was
  /// stopped): the next repaint first moves the view below them (0: nobody did).
  int free_row = 0;
};

/// Whether the terminal is large enough for the program.
bool ViewFits(const TermView& view, const ScreenUse& use);

/// The bytes that turn `prev` (what the terminal shows) into `next`, scrolling the terminal
/// when `next` has scrolled since or the cursor went below it, and leaving the cursor where
/// `next` has it; or the whole view anew, or the notice (see above).
std::string RenderFrame(const CellScreen& prev, const CellScreen& next, const TermCaps& caps,
                        TermView& view, const ScreenUse& use = {});

/// The bytes with which a program leaves the terminal for good (or for a child program): a
/// full-screen program's cursor goes to the start of a fresh line below what it drew; a notice
/// is replaced by the screen's rows down to the cursor as plain lines, so that nothing the
/// program wrote meanwhile is lost. Nothing for a line program's view.
std::string LeaveTerminal(const CellScreen& s, const TermCaps& caps, TermView& view,
                          const ScreenUse& use);

/// The notice of a terminal too small for the program, fitted to its width and rows.
std::vector<std::string> NoticeLines(const ScreenUse& use, int term_cols, int term_rows);

/// How the PC's colours reach the terminal.
enum class Palette {
  kTheme,    // a line program's: light grey and black are the terminal's own default colours
  kIndexes,  // every colour sent, as an index into the terminal's palette of 8 or 16
  k256,      // the PC's own colours, the nearest of a 256-colour palette's fixed entries
  kRgb,      // the PC's own colours, as 24-bit RGB
};
/// The palette a program's cells are drawn in on this terminal: the PC's own colours where the
/// program asks for them and the terminal has more than 16, else indexes into its palette (a
/// full-screen program's all explicit).
Palette PaletteFor(const TermCaps& caps, const ScreenUse& use);

/// The terminal's pen for an attribute, from scratch (sgr0 first).
std::string FullSgr(uint8_t attr, const TermCaps& caps, Palette palette = Palette::kTheme);

/// The origin that puts the terminal cursor (row from 1) inside the screen: the highest window
/// holding it.
int OriginForCursor(int cursor_row, int term_rows);

}  // namespace host
