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
#include "host/terminal/term_caps.h"

namespace host {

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

/// The origin that puts the terminal cursor (row from 1) inside the screen: the highest window
/// holding it.
int OriginForCursor(int cursor_row, int term_rows);

}  // namespace host
