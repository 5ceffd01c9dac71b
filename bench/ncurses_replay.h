// The same screen change drawn by ncurses, as a yardstick for our renderer: apart from the
// benchmark because <curses.h> defines macros (move, clear, refresh...) under common names.
#pragma once

#include "host/terminal/cell_screen.h"

namespace bench {

/// The bytes ncurses sends to an xterm-256color for the change from `before` to `after`, once
/// `before` is on the terminal: its second refresh. Cells the screens have not touched are left
/// blank. PC colours as our renderer draws them: light grey foreground and black background in
/// the terminal's default colours, black on black explicit. -1 when ncurses cannot start.
long NcursesChangeBytes(const host::CellScreen& before, const host::CellScreen& after);

}  // namespace bench
