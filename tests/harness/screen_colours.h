// Whether a terminal's cell shows a PC colour pair as that kind of terminal shows it.
#pragma once

#include <gtest/gtest.h>

#include "tests/harness/terminal_session.h"

namespace harness {

/// How a terminal shows the PC's colours: as RGB, as the nearest of xterm's 256, or as its own
/// palette's eight with bold for bright.
enum class PcColours { kRgb, k256, kPalette };

/// Whether cell c shows PC colour fg (0..15) on bg (0..7) as a terminal of that kind does. A
/// blank's foreground does not show: with `blank`, it is not looked at (nor its bold).
::testing::AssertionResult ShowsPcColours(const ScreenCell& c, int fg, int bg, PcColours how,
                                          bool blank = false);

}  // namespace harness
