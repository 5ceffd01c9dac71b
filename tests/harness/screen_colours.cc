/*
 * Compares a captured cell with the PC colour tables in the form the given terminal kind uses, and
 * explains a mismatch in the assertion's message.
 */
#include "tests/harness/screen_colours.h"

#include "host/testing/pc_colours.h"

namespace harness {

using host::testing::kAnsiOfPc;
using host::testing::kPcOn256;
using host::testing::kPcRgb;

::testing::AssertionResult ShowsPcColours(const ScreenCell& c, int fg, int bg, PcColours how,
                                          bool blank) {
  bool shows = false;
  switch (how) {
    case PcColours::kRgb:
      shows = (blank || c.fg_rgb == kPcRgb[fg]) && c.bg_rgb == kPcRgb[bg];
      break;
    case PcColours::k256:
      shows = (blank || c.fg == kPcOn256[fg]) && c.bg == kPcOn256[bg];
      break;
    case PcColours::kPalette:
      // Bright colours have no entry of their own here: fg 12 needs entry 4 (12 & 7) plus bold,
      // while fg 4 needs the same entry without bold.
      shows = (blank || (c.fg == kAnsiOfPc[fg & 7] && c.bold == ((fg & 8) != 0))) &&
              c.bg == kAnsiOfPc[bg];
      break;
  }
  if (shows) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the cell has " << c.fg << "/" << c.bg << std::hex << " (rgb " << c.fg_rgb << "/"
         << c.bg_rgb << ")" << (c.bold ? " bold" : "") << " for PC colour " << std::dec << fg
         << " on " << bg << (blank ? " (a blank)" : "");
}

}  // namespace harness
