/*
 * Checks the colour editor at two levels: the grid and slot rules are called directly on plain
 * values, while the editor itself runs on scripted keys and is judged by the screen cells and
 * WorkingColours it leaves. Most editor runs simply let the keys run out, which stops the loop
 * with a slot still marked and so shows the state in the middle of editing. Runs ended by Esc or F
 * return normally and give -1.
 */
#include "qxinst/colour_editor.h"

#include <gtest/gtest.h>

#include "qxinst/testing.h"

namespace qxinst {
namespace {

using namespace testing;

TEST(ColourEditorRules, MoveColourOnTheGrid) {
  // The cases from 1Fh start at foreground 15, background 1, so a step right wraps the foreground
  // without touching the background: PgDn gives background 2, foreground 0, which is 20h.
  struct Case {
    uint8_t from;
    char key;
    uint8_t to;
  } cases[] = {
      {0x1F, '6', 0x10},  // Right on foreground 15
      {0x10, '4', 0x1F},  // Left on foreground 0
      {0x7F, '2', 0x0F},  // Down on background 7
      {0x0F, '8', 0x7F},  // Up on background 0
      {0x00, '7', 0x7F},  // Home on 00h
      {0x1F, '1', 0x2E},  // End
      {0x1F, '3', 0x20},  // PgDn
      {0x1F, '9', 0x00},  // PgUp
      {0x1F, '5', 0x1F},  // keypad centre
      {0x9F, '6', 0x90},  // the blink bit stays with the colour
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveColour(c.from, c.key), c.to) << std::hex << int(c.from) << " " << c.key;
  }
}

TEST(ColourEditorRules, SpaceSkipsTheLinkedSlot) {
  // Six steps from slot 7 visit the other five selectable slots and come back, which shows both
  // the jump from 5 to 3 and the wrap after 1.
  std::vector<int> order = {7};
  for (int i = 0; i < 6; ++i) order.push_back(NextSlot(order.back()));
  EXPECT_EQ(order, (std::vector<int>{7, 6, 5, 3, 2, 1, 7}));
}

TEST(ColourEditorRules, LinkedSlotTakesTheBackgroundBeforeIt) {
  struct Case {
    // The whole high half is copied, blink bit included: 9Bh keeps 90h and takes 9 as foreground,
    // giving 99h.
    uint8_t slot3, slot4;
  } cases[] = {{0x1B, 0x11}, {0x4E, 0x44}, {0x9B, 0x99}, {0x70, 0x77}};
  for (const Case& c : cases) {
    ColourTable t = kColourDisplayTable;
    SlotAttr(t, 3) = c.slot3;
    FollowLinkedSlots(t);
    EXPECT_EQ(SlotAttr(t, 4), c.slot4) << std::hex << int(c.slot3);
    EXPECT_EQ(SlotAttr(t, 3), c.slot3);
  }
}

TEST_F(QxinstTest, MenuKeysReadAsKeypadDigits) {
  struct Case {
    std::vector<int> codes;
    int key;
  } cases[] = {{Ext(host::kScanEnd), '1'},
               {Ext(host::kScanDown), '2'},
               {Ext(host::kScanPgDn), '3'},
               {Ext(host::kScanLeft), '4'},
               {Ext(host::kScanCentre), '5'},
               {Ext(host::kScanRight), '6'},
               {Ext(host::kScanHome), '7'},
               {Ext(host::kScanUp), '8'},
               {Ext(host::kScanPgUp), '9'},
               {Ext(host::kScanF1), '@'},
               {{'r'}, 'R'},
               {{'6'}, '6'},
               {{host::kKeyEsc}, 27},
               {{0}, 0}};  // a lone 0 stays 0
  // An extended key is queued as two codes and both must be consumed, or the leftover scan code
  // would be read as the next case's key.
  for (const Case& c : cases) {
    Keys(c.codes);
    EXPECT_EQ(ReadMenuKey(console()), c.key);
  }
}

class EditorTest : public ScreenFixture {
 protected:
  // Runs the editor on the keys; keys running out end it as a Ctrl-Break would (255).
  int Edit(const std::vector<int>& keys) {
    Keys(keys);
    // Set to true first, so that finding it false afterwards proves the editor cleared it.
    st_->EditorMode = true;
    return Run(ColourEditor);
  }
  // The marked slots' numbers strung together in decimal: 0 when none blinks, 6 for slot 6 alone,
  // 67 if a mark had been left on slot 6 while 7 is selected.
  int Marked() {
    int marked = 0;
    for (int i = 1; i <= kColourSlots; ++i) {
      if (SlotAttr(st_->WorkingColours, i) & kBlinkBit) marked = marked * 10 + i;
    }
    return marked;
  }
};

TEST_F(EditorTest, FirstPassMarksSlot7InSampleAndGrid) {
  EXPECT_EQ(Edit({}), 255);
  // Slot 7 starts as 1Fh, so its marker is at column 6 + 2 * 15, row 3 + 1, with attribute 1Fh
  // plus the blink bit.
  EXPECT_EQ(At(36, 4), (host::Cell{0x11, 0x9F}));
  EXPECT_EQ(At(37, 4), (host::Cell{0x10, 0x9F}));
  const auto [c7, r7] = SampleCellOfCode(*st_, 0x3F);
  EXPECT_EQ(At(c7, r7).attr, 0x9F) << "slot 7 blinks in the sample";
  const auto [c3, r3] = SampleCellOfCode(*st_, 0x31);
  EXPECT_EQ(At(c3, r3).attr, 0x1B);
  EXPECT_EQ(At(6, 3), (host::Cell{0x11, 0x00})) << "the grid as stored";
  EXPECT_FALSE(st_->EditorMode);
}

TEST_F(EditorTest, ArrowMovesTheMarkerAndRecolours) {
  // Foreground 15 wraps to 0 on the same background: 1Fh becomes 10h, and the next pass marks it
  // as 90h.
  EXPECT_EQ(Edit(kRight), 255);
  EXPECT_EQ(SlotAttr(st_->WorkingColours, 7), 0x90);
  EXPECT_EQ(At(36, 4), (host::Cell{0x11, 0x1F})) << "the old marker steady";
  EXPECT_EQ(At(6, 4), (host::Cell{0x11, 0x90}));
  const auto [c7, r7] = SampleCellOfCode(*st_, 0x3F);
  EXPECT_EQ(At(c7, r7).attr, 0x90);
}

TEST_F(EditorTest, TheGridShowsOnlyTheCurrentColourMarked) {
  // The steady marker written back over the cell the colour leaves must be the grid's own cell.
  const WindowImage& grid = Image(*st_, kEditorImage);
  auto stored = [&](int col, int row) {
    // The image has a four-byte header, with the width first and the left column and top row at 2
    // and 3; then come character and attribute pairs, row by row.
    const int at = 4 + 2 * ((row - grid[3]) * grid[0] + (col - grid[2]));
    return host::Cell{grid[at], grid[at + 1]};
  };
  // The path is 1Fh, 10h, 11h, 21h, 10h, 00h, 0Fh, so it crosses both edges of the foreground and
  // visits one cell twice.
  EXPECT_EQ(Edit(kRight + kRight + kDown + kHome + kUp + kLeft), 255);
  const uint8_t current = SlotAttr(st_->WorkingColours, 7);
  const int marker_col = kGridCol + 2 * (current & 0x0F),
            marker_row = kGridRow + (current >> 4 & 7);
  for (int row = kGridRow; row < kGridRow + 8; ++row) {
    for (int col = kGridCol; col < kGridCol + 32; ++col) {
      if (row == marker_row && (col == marker_col || col == marker_col + 1)) continue;
      EXPECT_EQ(At(col, row), stored(col, row)) << "column " << col << ", row " << row;
    }
  }
  EXPECT_EQ(At(marker_col, marker_row), (host::Cell{0x11, current}));
  EXPECT_EQ(At(marker_col + 1, marker_row), (host::Cell{0x10, current}));
}

TEST_F(EditorTest, SpaceOrderAndEsc) {
  struct Case {
    int spaces;
    int marked;
  } cases[] = {{1, 6}, {2, 5}, {3, 3}, {4, 2}, {5, 1}, {6, 7}};
  for (const Case& c : cases) {
    // Running out of keys leaves a mark in the table, so each case needs a fresh one.
    st_->WorkingColours = kColourDisplayTable;
    EXPECT_EQ(Edit(std::vector<int>(c.spaces, ' ')), 255);
    EXPECT_EQ(Marked(), c.marked) << c.spaces;
  }
  st_->WorkingColours = kColourDisplayTable;
  // Two spaces select slot 5, whose code 3Ah is looked up in the sample below.
  EXPECT_EQ(Edit({' ', ' ', 27}), -1);
  EXPECT_TRUE(st_->ScreensDone);
  EXPECT_EQ(st_->WorkingColours, kColourDisplayTable) << "nothing marked after Esc";
  const auto [c5, r5] = SampleCellOfCode(*st_, 0x3A);
  EXPECT_EQ(At(c5, r5).attr, 0x1D) << "the sample is redrawn steady";
}

TEST_F(EditorTest, LinkedSlotFollowsDigitKeysOnly) {
  const std::vector<int> to_slot3 = {' ', ' ', ' '};
  // From 1Bh, three steps down give 4Bh and three right give 4Eh; slot 4 then becomes 44h.
  const std::vector<int> to_4e = kDown + kDown + kDown + kRight + kRight + kRight;
  EXPECT_EQ(Edit(to_slot3 + to_4e + std::vector<int>{27}), -1);
  EXPECT_EQ(SlotAttr(st_->WorkingColours, 3), 0x4E);
  EXPECT_EQ(SlotAttr(st_->WorkingColours, 4), 0x44);
  const auto [c4, r4] = SampleCellOfCode(*st_, 0x33);
  EXPECT_EQ(At(c4, r4).attr, 0x44);

  // This run goes on from the table the last one left, so slot 4 still holds 44h when slot 3 is
  // restored.
  EXPECT_EQ(Edit(to_slot3 + std::vector<int>{'r', 27}), -1);
  EXPECT_EQ(SlotAttr(st_->WorkingColours, 3), 0x1B);
  EXPECT_EQ(SlotAttr(st_->WorkingColours, 4), 0x44) << "R does not recompute the linked slot";
  // A single move is enough to bring slot 4 back in step: 1Bh becomes 1Ch, and its background 1
  // gives 11h.
  EXPECT_EQ(Edit(to_slot3 + kRight + std::vector<int>{27}), -1);
  EXPECT_EQ(SlotAttr(st_->WorkingColours, 3), 0x1C);
  EXPECT_EQ(SlotAttr(st_->WorkingColours, 4), 0x11);
}

TEST_F(EditorTest, RestoreAllAndLeaveForTheList) {
  st_->InitialColours = kMonoDisplayTable;
  // Slot 9 cannot be selected in the editor, so its code and attribute can reach WorkingColours
  // only by a copy of the whole table.
  SlotCode(st_->InitialColours, 9) = 0x41;
  SlotAttr(st_->InitialColours, 9) = 0x2A;
  st_->WorkingColours = kColourDisplayTable;
  EXPECT_EQ(Edit(kLeft + std::vector<int>{'x'}), 255);
  ColourTable want = st_->InitialColours;
  SlotAttr(want, 7) |= kBlinkBit;
  EXPECT_EQ(st_->WorkingColours, want) << "all 16 slots, codes included, then slot 7 marked";

  // The mark the last run left on slot 7 goes with the Space; F then returns without clearing the
  // one on slot 6.
  EXPECT_EQ(Edit({' ', 'f'}), -1);
  EXPECT_FALSE(st_->EditorMode);
  EXPECT_FALSE(st_->ScreensDone);
  EXPECT_EQ(Marked(), 6) << "F leaves the selected slot marked";
}

}  // namespace
}  // namespace qxinst
