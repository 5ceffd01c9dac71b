// The DOS program's screen as the link brings it (a mirror of its visible text page), and what
// the operator's terminal shows of it: the 80 x 25 cells, the cursor, and in their place a
// notice while the program is in a graphics mode. Pure, so that every frame the DOS side could
// send can be tried on it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/qx-dosbox/screen_link.h"

namespace dosbox {

/// The most cells the DOS side mirrors (80 x 50).
constexpr int kMaxDosCells = 4000;

struct DosScreen {
  bool known = false;  // a mode frame has come: the screen can be shown
  int mode = 3;        // the BIOS video mode
  int cols = 80;
  int rows = 25;
  bool blink = true;      // attribute bit 7 blinks (else it brightens the background)
  bool graphics = false;  // a graphics mode: no text to show
  std::array<uint8_t, kMaxDosCells * 2> cells{};  // character, attribute; cols per row
  int cursor_col = 0;                             // from 0, on the page shown
  int cursor_row = 0;
  int shape_start = 6;  // the cursor's scan lines; bit 5 of the start hides it
  int shape_end = 7;
  int keys_taken = 0;  // how many keys the DOS side has handed on (mod 256)
  bool ended = false;  // the program has ended
};

/// Applies a frame from the DOS side; false, changing nothing, for one that does not fit (cells
/// beyond the page, a page beyond kMaxDosCells, a payload of the wrong size, an unknown type).
bool ApplyFrame(DosScreen& s, const LinkFrame& frame);

/// What the terminal shows: 80 x 25 cells as character/attribute bytes, and the cursor.
struct ShownScreen {
  std::array<uint8_t, 80 * 25 * 2> bytes{};
  int cursor_col = 1;  // from 1
  int cursor_row = 1;
  bool cursor_visible = true;
};

/// The screen as the terminal shows it: the 25 rows around the cursor of a taller page, the
/// columns up to 80; the graphics notice in a graphics mode; and a notice line of our own
/// (empty for none) over the bottom row the cursor is not on.
ShownScreen ShowScreen(const DosScreen& s, std::string_view program, std::string_view notice);

}  // namespace dosbox
