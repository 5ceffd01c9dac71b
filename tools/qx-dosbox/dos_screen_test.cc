/*
 * Builds link frames by hand, feeds them to ApplyFrame and checks what ShowScreen then makes of
 * the DosScreen. Mode, Cells and Cursor lay out the payload bytes, while Row and Attr read the
 * shown cells back. A test sends a mode frame before cells or a cursor, since that frame sets the
 * page size they are measured against. Frames count cells, columns and rows from 0, but the shown
 * screen and both readers count from 1.
 */
#include "tools/qx-dosbox/dos_screen.h"

#include <gtest/gtest.h>

namespace dosbox {
namespace {

// The payload is four bytes. As the tests use them, flag bit 0 stands for blinking and bit 1 for
// graphics: 1 is blinking text, 0 is text without blinking and 3 is a graphics mode.
LinkFrame Mode(int mode, int cols, int rows, int flags = 1) {
  return {kModeFrame, std::string{static_cast<char>(mode), static_cast<char>(cols),
                                  static_cast<char>(rows), static_cast<char>(flags)}};
}

// The index of the first cell goes ahead of the pairs as two bytes, low byte first: cell 1998 is
// 0x07CE and travels as CE 07.
LinkFrame Cells(int first, std::string_view pairs) {
  return {kCellsFrame, std::string{static_cast<char>(first & 0xFF), static_cast<char>(first >> 8)} +
                           std::string(pairs)};
}

LinkFrame Cursor(int col, int row, int start = 6, int end = 7) {
  return {kCursorFrame, std::string{static_cast<char>(col), static_cast<char>(row),
                                    static_cast<char>(start), static_cast<char>(end)}};
}

// Text in one attribute as character/attribute pairs.
std::string Pairs(std::string_view text, char attr) {
  std::string out;
  for (char c : text) out += std::string{c, attr};
  return out;
}

// Takes a row from 1 and drops trailing blanks only, so leading blanks still tell the column. For
// a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, which yields "".
std::string Row(const ShownScreen& s, int row) {
  std::string out;
  for (int col = 0; col < 80; ++col) {
    const uint8_t ch = s.bytes[((row - 1) * 80 + col) * 2];
    out += ch == 0 ? ' ' : static_cast<char>(ch);  // a cell never written
  }
  return out.substr(0, out.find_last_not_of(' ') + 1);
}

// Column and row count from 1, and the attribute follows its character: (80, 25) reads byte (24 *
// 80 + 79) * 2 + 1 = 3999, the last of 4000.
uint8_t Attr(const ShownScreen& s, int col, int row) {
  return s.bytes[((row - 1) * 80 + col - 1) * 2 + 1];
}

TEST(DosScreen, FramesThatFitAreApplied) {
  DosScreen s;
  EXPECT_FALSE(s.known);
  ASSERT_TRUE(ApplyFrame(s, Mode(3, 80, 25)));
  EXPECT_TRUE(s.known);
  ASSERT_TRUE(ApplyFrame(s, Cells(80 * 24 + 78, Pairs("OK", 0x1e))));  // the last two cells
  ASSERT_TRUE(ApplyFrame(s, Cursor(5, 2)));
  ASSERT_TRUE(ApplyFrame(s, {kKeysTakenFrame, "\x07"}));
  EXPECT_EQ(s.keys_taken, 7);
  ASSERT_TRUE(ApplyFrame(s, {kEndedFrame, ""}));
  EXPECT_TRUE(s.ended);
  const ShownScreen shown = ShowScreen(s, "QX.EXE", "");
  // Row keeps the 78 leading blanks, so this also proves the column at which the text starts.
  EXPECT_EQ(Row(shown, 25).substr(78), "OK");
  EXPECT_EQ(Attr(shown, 80, 25), 0x1e);
  EXPECT_EQ(shown.cursor_col, 6);
  EXPECT_EQ(shown.cursor_row, 3);
  EXPECT_TRUE(shown.cursor_visible);
}

TEST(DosScreen, FramesThatDoNotFitChangeNothing) {
  DosScreen s;
  ASSERT_TRUE(ApplyFrame(s, Mode(3, 80, 25)));
  // The cases run one after another on the same screen, so a change made by one of them would show
  // against this copy.
  const DosScreen before = s;
  // The first case starts at cell 1999, the last of the page, and its second cell would be 2000,
  // one too far. A page of 132 x 60 needs 7920 cells, more than the 4000 mirrored.
  const struct {
    const char* name;
    LinkFrame frame;
  } cases[] = {
      {"cells past the page", Cells(80 * 25 - 1, Pairs("AB", 7))},
      {"cells far past it", Cells(0xFFFF, Pairs("A", 7))},
      {"half a cell", Cells(0, "A")},
      {"no first cell", {kCellsFrame, "A"}},
      {"a page beyond the mirror", Mode(3, 132, 60)},
      {"a short mode frame", {kModeFrame, "\x03\x50"}},
      {"a long cursor frame", {kCursorFrame, "12345"}},
      {"a key count of two bytes", {kKeysTakenFrame, "12"}},
      {"a hello after the hello", {kHelloFrame, std::string(17, '\x01')}},
      {"an unknown type", {'Z', "x"}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ApplyFrame(s, c.frame)) << c.name;
    EXPECT_EQ(s.cells, before.cells) << c.name;
    EXPECT_EQ(s.cols, before.cols) << c.name;
    EXPECT_EQ(s.rows, before.rows) << c.name;
  }
}

TEST(DosScreen, OtherPageSizesFitTheTerminalsScreen) {
  // 40 columns: the left half.
  DosScreen narrow;
  ASSERT_TRUE(ApplyFrame(narrow, Mode(1, 40, 25)));
  // With 40 columns, cell 40 is the start of the second row; read as an 80-column page it would
  // land in the middle of the first.
  ASSERT_TRUE(ApplyFrame(narrow, Cells(40, Pairs("second row", 7))));
  ShownScreen shown = ShowScreen(narrow, "QX.EXE", "");
  EXPECT_EQ(Row(shown, 2), "second row");
  EXPECT_EQ(Row(shown, 1), "");
  // 50 rows: the 25 that hold the cursor.
  DosScreen tall;
  ASSERT_TRUE(ApplyFrame(tall, Mode(3, 80, 50)));
  ASSERT_TRUE(ApplyFrame(tall, Cells(80 * 40, Pairs("row 41", 7))));
  ASSERT_TRUE(ApplyFrame(tall, Cells(80 * 49, Pairs("row 50", 7))));
  // Cursor row 40 is the 41st, so the window is rows 17 to 41 and the cursor stands on its last
  // line.
  ASSERT_TRUE(ApplyFrame(tall, Cursor(0, 40)));
  shown = ShowScreen(tall, "QX.EXE", "");
  EXPECT_EQ(Row(shown, 25), "row 41");
  EXPECT_EQ(shown.cursor_row, 25);
  ASSERT_TRUE(ApplyFrame(tall, Cursor(0, 49)));
  shown = ShowScreen(tall, "QX.EXE", "");
  EXPECT_EQ(Row(shown, 16), "row 41");
  EXPECT_EQ(Row(shown, 25), "row 50");
  ASSERT_TRUE(ApplyFrame(tall, Cursor(0, 3)));
  EXPECT_EQ(Row(ShowScreen(tall, "QX.EXE", ""), 25), "");
}

TEST(DosScreen, CursorShapesAndPlacesThatHideIt) {
  // Positions count from 0, so column 79 and row 24 are the last that show, while column 80 and
  // row 25 are the first outside the page. Such a cursor frame is still accepted; only ShowScreen
  // hides the cursor.
  const struct {
    const char* name;
    LinkFrame cursor;
    bool visible;
  } cases[] = {
      {"underline", Cursor(0, 0, 6, 7), true},
      {"block", Cursor(79, 24, 0, 7), true},
      {"bit 5 of the start", Cursor(0, 0, 0x20, 7), false},
      {"start after end", Cursor(0, 0, 15, 0), false},
      {"below the page", Cursor(0, 25), false},
      {"right of the page", Cursor(80, 3), false},
  };
  for (const auto& c : cases) {
    DosScreen s;
    ASSERT_TRUE(ApplyFrame(s, Mode(3, 80, 25)));
    ASSERT_TRUE(ApplyFrame(s, c.cursor));
    EXPECT_EQ(ShowScreen(s, "QX.EXE", "").cursor_visible, c.visible) << c.name;
  }
}

TEST(DosScreen, BlinkOffShowsTheBackgroundWithoutBlinking) {
  DosScreen s;
  ASSERT_TRUE(ApplyFrame(s, Mode(3, 80, 25, 1)));
  // 0xCE has bit 7 set, background 4 and foreground 14. With blinking off the terminal must not
  // see bit 7, so the shown attribute becomes 0x4E.
  ASSERT_TRUE(ApplyFrame(s, Cells(0, Pairs("x", '\xce'))));
  EXPECT_EQ(Attr(ShowScreen(s, "QX.EXE", ""), 1, 1), 0xce);
  // No cells are sent again: the stored attribute outlives a mode frame, and the bit is dropped
  // only in what is shown.
  ASSERT_TRUE(ApplyFrame(s, Mode(3, 80, 25, 0)));
  EXPECT_EQ(Attr(ShowScreen(s, "QX.EXE", ""), 1, 1), 0x4e);
}

TEST(DosScreen, GraphicsShowANoticeUntilTextComesBack) {
  DosScreen s;
  ASSERT_TRUE(ApplyFrame(s, Mode(3, 80, 25)));
  ASSERT_TRUE(ApplyFrame(s, Cells(0, Pairs("Label:", 7))));
  ASSERT_TRUE(ApplyFrame(s, Mode(0x12, 80, 30, 3)));
  ShownScreen shown = ShowScreen(s, "QX.EXE", "");
  // Rows are joined with line ends, so a searched text is found only if it stands whole within one
  // row.
  std::string all;
  for (int row = 1; row <= 25; ++row) all += Row(shown, row) + "\n";
  EXPECT_NE(all.find("QX.EXE has switched to graphics (video mode 12h), which a terminal cannot"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("QX_DOSBOX_WINDOW=yes shows it in DOSBox's window."), std::string::npos);
  EXPECT_EQ(all.find("Label:"), std::string::npos);
  EXPECT_FALSE(shown.cursor_visible);
  // The cells received before the graphics mode were kept, so the text returns without a new cells
  // frame.
  ASSERT_TRUE(ApplyFrame(s, Mode(3, 80, 25)));
  EXPECT_EQ(Row(ShowScreen(s, "QX.EXE", ""), 1), "Label:");
}

TEST(DosScreen, TheNoticeLineKeepsTheCursorsRowInSight) {
  DosScreen s;
  ASSERT_TRUE(ApplyFrame(s, Mode(3, 80, 25)));
  ASSERT_TRUE(ApplyFrame(s, Cells(80 * 23, Pairs("F1 Help", 7))));
  ShownScreen shown = ShowScreen(s, "QX.EXE", "Ctrl-] stops QX.EXE");
  EXPECT_EQ(Row(shown, 24), "Ctrl-] stops QX.EXE");
  // Column 80 lies far beyond the notice's text, so this shows that the reversed attribute fills
  // the row to its end.
  EXPECT_EQ(Attr(shown, 80, 24), 0x70);
  ASSERT_TRUE(ApplyFrame(s, Cursor(3, 23)));
  shown = ShowScreen(s, "QX.EXE", "Ctrl-] stops QX.EXE");
  EXPECT_EQ(Row(shown, 24), "F1 Help");
  EXPECT_EQ(Row(shown, 23), "Ctrl-] stops QX.EXE");
}

}  // namespace
}  // namespace dosbox
