// The same screen change drawn by ncurses, as a yardstick for our renderer: apart from the
// benchmarks because <curses.h> defines macros (move, clear, refresh...) under common names.
#pragma once

#include "host/terminal/cell_screen.h"

namespace bench {

/// The colours ncurses draws the PC's in, as our renderer does for each palette: the terminal's
/// theme (light grey foreground and black background its defaults, black on black explicit: a
/// line program's), the palette's 16 all explicit, the nearest of xterm's 256, or 24-bit RGB
/// (through a direct-colour entry compiled with tic).
enum class Colours { kTheme, k16, k256, kRgb };

/// The bytes ncurses sends to an xterm-256color (rows x 80) for the change from `before` to
/// `after`, once `before` is on the terminal: its second refresh. Cells the screens have not
/// touched are left blank. -1 when ncurses cannot start.
long NcursesChangeBytes(const host::CellScreen& before, const host::CellScreen& after,
                        Colours colours = Colours::kTheme, int rows = host::kScreenRows);
/// The bytes of ncurses's repaint of `screen` on a terminal it cannot trust (clearok): how it
/// answers a resize.
long NcursesRepaintBytes(const host::CellScreen& screen, Colours colours = Colours::kTheme,
                         int rows = host::kScreenRows);

}  // namespace bench
