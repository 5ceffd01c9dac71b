// The PC's 16 colours as the tests expect a terminal to show them: the PC's own RGB,
// the nearest of them in xterm's 256-colour palette, and the terminal palette's numbers of the
// PC's colours 0 to 7 (the Linux console's palette is the PC's; bright is bold there).
#pragma once

#include <cstdint>

namespace host::testing {

constexpr uint32_t kPcRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr int kPcOn256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                              240, 63, 83, 87, 203, 207, 227, 231};
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace host::testing
