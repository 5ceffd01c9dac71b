#include "host/terminal/cell_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace host {
namespace {

TEST(CellScreen, ControlCodesAtTheCursorActAsOnTheDosConsole) {
  CellScreen s;
  ClearScreen(s);
  ConsoleWrite(s, "ABC\bx\rY\nZ");
  EXPECT_EQ(RowText(s, 1), "YBx");
  // LF goes down without going back to column 1.
  EXPECT_EQ(RowText(s, 2), " Z");
  ConsoleWrite(s, "\a");
  EXPECT_EQ(CellAt(s, 3, 2).ch, ' ');  // BEL leaves no mark
  EXPECT_EQ(s.cursor_col, 3);
  // BS stops at column 1 of a row that was not wrapped into, and does not erase.
  ConsoleWrite(s, "\r\b\b");
  EXPECT_EQ(s.cursor_col, 1);
  EXPECT_EQ(s.cursor_row, 2);
  EXPECT_EQ(RowText(s, 2), " Z");
}

TEST(CellScreen, BackspaceGoesBackOverTheWrapItCameThrough) {
  CellScreen s;
  ClearScreen(s);
  GotoXY(s, 1, 24);
  ConsoleWrite(s, std::string(79, 'a') + "bc");  // c wraps onto row 25
  ConsoleWrite(s, "\b \b\b \b");                 // erases c, then b across the wrap
  EXPECT_EQ(s.cursor_col, 80);
  EXPECT_EQ(s.cursor_row, 24);
  EXPECT_EQ(RowText(s, 24), std::string(79, 'a'));
  EXPECT_EQ(RowText(s, 25), "");
  // A backspace at column 1 of a row: where the cursor goes.
  auto back_from = [&s](int row) {
    GotoXY(s, 1, row);
    ConsoleWrite(s, "\b");
    return std::pair{s.cursor_col, s.cursor_row};
  };
  // The wrap moves up with the screen when it scrolls.
  ConsoleWrite(s, "bcd\r\n");
  EXPECT_EQ(s.scrolls, 1u);
  EXPECT_EQ(back_from(24), std::pair(80, 23));
  // A row begun by a line end is not a wrap, nor is any row after a clear, nor row 1.
  EXPECT_EQ(back_from(25), std::pair(1, 25));
  ClearScreen(s);
  EXPECT_EQ(back_from(24), std::pair(1, 24));
  EXPECT_EQ(back_from(1), std::pair(1, 1));
}

TEST(CellScreen, OtherControlCodesAreGlyphs) {
  CellScreen s;
  ConsoleWrite(s, std::string("\x10\x11\x1b\x00", 4));
  EXPECT_EQ(CellAt(s, 1, 1).ch, 0x10);
  EXPECT_EQ(CellAt(s, 2, 1).ch, 0x11);
  EXPECT_EQ(CellAt(s, 3, 1).ch, 0x1b);
  EXPECT_EQ(CellAt(s, 4, 1).ch, 0x00);
  EXPECT_EQ(s.cursor_col, 5);
}

TEST(CellScreen, WrapsAtColumn80AndScrollsAtRow25) {
  CellScreen s;
  ClearScreen(s);
  s.text_attr = 0x1E;
  ConsoleWrite(s, "top");
  GotoXY(s, 1, 2);
  ConsoleWrite(s, std::string(80, 'a'));
  EXPECT_EQ(s.cursor_col, 1);
  EXPECT_EQ(s.cursor_row, 3);
  GotoXY(s, 80, 25);
  ConsoleWrite(s, "z");  // the last cell: wraps and scrolls
  EXPECT_EQ(s.scrolls, 1u);
  EXPECT_EQ(s.cursor_col, 1);
  EXPECT_EQ(s.cursor_row, 25);
  EXPECT_EQ(RowText(s, 1), std::string(80, 'a'));  // row 2 moved up
  EXPECT_EQ(CellAt(s, 80, 24).ch, 'z');
  EXPECT_EQ(RowText(s, 25), "");
  EXPECT_EQ(CellAt(s, 1, 25).attr, 0x1E);  // the new row is blank in the text attribute
  ConsoleWrite(s, "\n\n");
  EXPECT_EQ(s.scrolls, 3u);
}

TEST(CellScreen, ClearAndClearToEndOfLineUseTheTextAttribute) {
  CellScreen s;
  s.text_attr = 0x4F;
  ClearScreen(s);
  EXPECT_EQ(CellAt(s, 80, 25), (Cell{' ', 0x4F}));
  EXPECT_EQ(s.cursor_col, 1);
  ConsoleWrite(s, "Hello");
  GotoXY(s, 3, 1);
  s.text_attr = 0x07;
  ClearToEndOfLine(s);
  EXPECT_EQ(RowText(s, 1), "He");
  EXPECT_EQ(CellAt(s, 2, 1).attr, 0x4F);
  EXPECT_EQ(CellAt(s, 3, 1).attr, 0x07);
  EXPECT_EQ(CellAt(s, 80, 1).attr, 0x07);
  EXPECT_EQ(s.cursor_col, 3);  // the cursor stays
}

TEST(CellScreen, GotoOutsideTheScreenIsIgnored) {
  CellScreen s;
  GotoXY(s, 10, 5);
  for (auto [col, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}}) GotoXY(s, col, row);
  EXPECT_EQ(s.cursor_col, 10);
  EXPECT_EQ(s.cursor_row, 5);
}

TEST(CellScreen, PokeVideoWritesCharacterAttributePairs) {
  CellScreen s;
  const uint8_t pairs[] = {'A', 0x1F, 'B', 0x8C};
  PokeVideo(s, (2 * 80 + 4) * 2, pairs, 4);  // row 3, column 5
  EXPECT_EQ(CellAt(s, 5, 3), (Cell{'A', 0x1F}));
  EXPECT_EQ(CellAt(s, 6, 3), (Cell{'B', 0x8C}));
  EXPECT_TRUE(s.touched[2 * 80 + 4]);
  // An odd offset starts on an attribute byte.
  const uint8_t odd[] = {0x70, 'C'};
  PokeVideo(s, 1, odd, 2);
  EXPECT_EQ(CellAt(s, 1, 1), (Cell{' ', 0x70}));
  EXPECT_EQ(CellAt(s, 2, 1).ch, 'C');
  // Bytes past the end of the screen are dropped; the cursor never moves.
  const uint8_t last[] = {'Z', 0x07, 'Q', 0x07};
  PokeVideo(s, 80 * 25 * 2 - 2, last, 4);
  EXPECT_EQ(CellAt(s, 80, 25).ch, 'Z');
  EXPECT_EQ(s.cursor_col, 1);
  EXPECT_EQ(s.cursor_row, 1);
}

TEST(CellScreen, ScreenTextReadsRowsForTests) {
  CellScreen s;
  ClearScreen(s);
  ConsoleWrite(s, "one\r\n\r\nthree  ");
  EXPECT_EQ(ScreenText(s), "one\n\nthree");
}

// A pipe's console keeps only the cursor: it must stand where writing the cells would put it,
// with the same wraps behind it (for a backspace to go back over) and the same scrolls.
TEST(CellScreen, MoveCursorMovesItAsWritingDoes) {
  const std::string pieces[] = {"a",
                                "\b",
                                "\r",
                                "\n",
                                "\a",
                                "\r\n",
                                std::string(79, 'x'),
                                std::string(80, 'y'),
                                std::string(81, 'z'),
                                std::string(250, 'w'),
                                "\x01\t\x1b",
                                "\b\b\b"};
  uint32_t seed = 12345;
  for (int trial = 0; trial < 300; ++trial) {
    CellScreen written, moved;
    seed = seed * 1664525u + 1013904223u;
    const int col = 1 + static_cast<int>(seed >> 8) % kScreenCols;
    const int row = 1 + static_cast<int>(seed >> 20) % kScreenRows;
    GotoXY(written, col, row);
    GotoXY(moved, col, row);
    std::string all;
    for (int k = 0; k < 12; ++k) {
      seed = seed * 1664525u + 1013904223u;
      all += pieces[(seed >> 16) % std::size(pieces)];
      seed = seed * 1664525u + 1013904223u;
      if (seed % 3 == 0) continue;  // several pieces in one write
      ConsoleWrite(written, all);
      MoveCursor(moved, all);
      all.clear();
      ASSERT_EQ(moved.cursor_col, written.cursor_col) << "trial " << trial;
      ASSERT_EQ(moved.cursor_row, written.cursor_row) << "trial " << trial;
      ASSERT_EQ(moved.continued, written.continued) << "trial " << trial;
      ASSERT_EQ(moved.scrolls, written.scrolls) << "trial " << trial;
    }
  }
}

}  // namespace
}  // namespace host
