// What a program needs of the terminal, so that the console can fit its 80 x 25 screen to the
// terminal there is.
#pragma once

#include <string_view>

namespace host {

struct ScreenUse {
  std::string_view program{};  // named in the notice shown on a terminal too small for it
  /// Rows it cannot do without: on fewer (or on fewer than 80 columns) the console shows a
  /// notice instead of the screen until the terminal is large enough.
  int min_rows = 1;
  /// Draws whole screens at fixed places in colours of its own (every cell in explicit colours,
  /// the cursor below the drawing at the end); otherwise a line program, written at the cursor
  /// in the terminal's own colours.
  bool full_screen = false;
  /// Shows the PC's own colours (a colour editor, the label program's screen): as RGB where
  /// the terminal takes 24-bit colour, the nearest of 256 where it has 256; on 8 or 16 colours
  /// (and the Linux console, whose palette is the PC's) as indexes into the terminal's palette.
  bool pc_colours = false;
};

}  // namespace host
