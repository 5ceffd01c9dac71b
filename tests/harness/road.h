// A program's road through its questions in a terminal whose size changes on the way, as a
// user's window does: at every stop the question being asked is on the cursor's row and what
// the user must read is on the screen, whatever the size; a terminal too small for the program
// shows the notice, and keys typed on it act on nothing.
#pragma once

#include <string>
#include <vector>

#include "tests/harness/terminal_session.h"

namespace harness {

/// One stop on the road.
struct RoadStop {
  std::string question;            // the cursor's row ends with it (trailing blanks aside)
  std::vector<std::string> shown;  // anywhere on the screen
  std::vector<std::string> keys;   // then typed, each one key's sequence
  bool by_child = false;           // asked by a child program (which the harness cannot watch)
};

/// Before the stop numbered `at` (from 0), the terminal takes the size cols x rows.
struct RoadResize {
  size_t at;
  int cols, rows;
};

/// The sizes users' terminals have, and two too small for every program.
struct TermSize {
  int cols, rows;
};
extern const TermSize kTermSizes[6];

/// The resizes on a road of `stops` stops begun at `start`: to 80 columns by the program's
/// rows (or 80x24) a quarter of the way, grown to 132x50 halfway, below the minimum and back to
/// the start size three quarters of the way (from a start too small: first to 80x24).
std::vector<RoadResize> ResizesOnTheWay(size_t stops, TermSize start, int min_rows);

/// Drives the road. `ignored` is typed while the notice shows and must change nothing (the
/// stop after it shows that). Fails the test (and returns false) where the screen is not as
/// the stop says.
bool DriveRoad(TerminalSession& s, const std::vector<RoadStop>& road,
               const std::vector<RoadResize>& resizes, int min_rows,
               const std::vector<std::string>& ignored);

}  // namespace harness
