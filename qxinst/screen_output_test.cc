/*
 * Checks display detection in two video modes, and that a window image lands at its own column and
 * row.
 */
#include "qxinst/screen_output.h"

#include <gtest/gtest.h>

#include "qxinst/testing.h"

namespace qxinst {
namespace {

class ScreenTest : public testing::QxinstTest {};

TEST_F(ScreenTest, DisplayKinds) {
  for (int mode : {3, 7}) {
    Restart({.video_mode = mode});
    Run(DetectDisplay);
    EXPECT_EQ(st_->MonoDisplay, mode == 7);
    EXPECT_EQ(st_->SnowCheck, mode != 7);
  }
}

TEST_F(ScreenTest, WindowsGoToTheirOwnPlaceRowByRow) {
  EXPECT_EQ(ScreenOffset(1, 1), 0);
  // Two bytes a cell, counted from 1: ((2 - 1) * 80 + (41 - 1)) * 2 = 240.
  EXPECT_EQ(ScreenOffset(41, 2), 240);
  // Two by two cells from column 79, row 24 exactly fill the bottom right corner.
  const WindowImage image = {2, 2, 79, 24, 'a', 0x1E, 'b', 0x2E, 'c', 0x3E, 'd', 0x4E};
  Run([&](QxinstState& st) { DrawWindow(st, image); });
  EXPECT_EQ(At(79, 24), (host::Cell{'a', 0x1E}));
  EXPECT_EQ(At(80, 24), (host::Cell{'b', 0x2E}));
  EXPECT_EQ(At(79, 25), (host::Cell{'c', 0x3E}));
  EXPECT_EQ(At(80, 25), (host::Cell{'d', 0x4E}));
  EXPECT_EQ(At(1, 25), host::Cell{}) << "no wrap into the next row";
}

}  // namespace
}  // namespace qxinst
