// Drawing window images into video memory: the display query, the screen copy, and the
// recolouring of an image's colour codes through the working colour table.
//
// Video memory is the host console's cell screen; only the cells that change reach the terminal.
#pragma once

#include <cstdint>

#include "host/host.h"
#include "qxinst/state.h"

namespace qxinst {

constexpr int kMonoVideoMode = 7;

/// Sets MonoDisplay (video mode 7) and SnowCheck (on for colour displays).
void DetectDisplay(QxinstState& st);
/// Copies an image's cells to the screen at its own column and row, one row per copy.
void DrawWindow(const QxinstState& st, const WindowImage& image);
/// The screen offset of column col, row row (both from 1).
int ScreenOffset(int col, int row);

/// Recolours image n with WorkingColours into the work buffer and draws it, at row `row` when
/// given (0: the image's own row).
void DrawRecoloured(QxinstState& st, int n, int row = 0);
/// Image 1 in the working colours.
void RedrawSample(QxinstState& st);

}  // namespace qxinst
