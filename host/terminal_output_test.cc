#include "host/terminal_output.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <string>

#include "host/cell_screen.h"
#include "host/cp437.h"

namespace host {
namespace {

constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A real terminal emulator in front of the renderer: what it shows is what a user would see.
class Emulator {
 public:
  Emulator() : vt_(vterm_new(kScreenRows, kScreenCols)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  VTermScreenCell Cell(int col, int row) const {  // from 1
    VTermScreenCell c;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
    return c;
  }
  VTermPos Cursor() const {
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// Every touched cell of the screen as the emulator shows it: glyph, colours, blink, and the
// cursor where the program has it.
void ExpectShown(const Emulator& e, const CellScreen& s) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const int i = (row - 1) * kScreenCols + col - 1;
      if (!s.touched[i]) continue;
      const host::Cell want = s.cells[i];
      const VTermScreenCell got = e.Cell(col, row);
      SCOPED_TRACE(::testing::Message() << "cell " << col << "," << row);
      const char32_t glyph = Cp437ToUnicode(want.ch);
      EXPECT_EQ(got.chars[0] == 0 ? U' ' : got.chars[0], glyph);
      const int fg = want.attr & 0x0F;
      if (fg == 7) {
        EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&got.fg));
      } else {
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.fg));
        EXPECT_EQ(got.fg.indexed.idx, kAnsiOfDos[fg & 7] + (fg & 8));
      }
      const int bg = (want.attr >> 4) & 7;
      if (bg == 0 && fg != 0) {
        EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&got.bg));
      } else {
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.bg));
        EXPECT_EQ(got.bg.indexed.idx, kAnsiOfDos[bg]);
      }
      EXPECT_EQ(got.attrs.blink != 0, (want.attr & 0x80) != 0);
    }
  }
  EXPECT_EQ(e.Cursor().col, s.cursor_col - 1);
  EXPECT_EQ(e.Cursor().row, s.cursor_row - 1);
}

struct Frames {
  TermCaps caps;
  TermView view;
  CellScreen shown;
  Emulator emulator;
  // Sends what changed since the last frame; returns the bytes.
  std::string Send(const CellScreen& next) {
    std::string out = RenderFrame(shown, next, caps, view);
    emulator.Feed(out);
    shown = next;
    return out;
  }
};

TEST(TerminalOutput, EveryEditReachesTheTerminalAsTheScreenHasIt) {
  Frames f;
  f.view.cursor_col = 1;
  f.view.cursor_row = 1;
  CellScreen s;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int step = 0; step < 300; ++step) {
    switch (next(7)) {
      case 0:
        GotoXY(s, 1 + next(80), 1 + next(25));
        break;
      case 1:
        s.text_attr = static_cast<uint8_t>(next(256));
        break;
      case 2: {
        std::string text;
        for (uint32_t k = next(30); k > 0; --k) text += static_cast<char>(32 + next(224));
        ConsoleWrite(s, text);
        break;
      }
      case 3:
        ClearToEndOfLine(s);
        break;
      case 4: {
        uint8_t cells[16];
        for (uint8_t& b : cells) b = static_cast<uint8_t>(next(256));
        PokeVideo(s, static_cast<int>(next(4000)), cells, 16);
        break;
      }
      case 5:
        if (next(3) == 0) GotoXY(s, 1 + next(80), 25);
        ConsoleWrite(s, next(2) ? "\r\n" : "\b \b");
        break;
      case 6:
        if (next(10) == 0) ClearScreen(s);
        break;
    }
    SCOPED_TRACE(::testing::Message() << "step " << step);
    f.Send(s);
    ExpectShown(f.emulator, s);
    if (::testing::Test::HasFailure()) return;
    EXPECT_EQ(f.Send(s), "") << "an unchanged redraw sends nothing";
  }
  EXPECT_GT(s.scrolls, 0u);
}

TEST(TerminalOutput, SmallChangesSendFewBytes) {
  Frames f;
  CellScreen s;
  s.text_attr = 0x1F;
  ClearScreen(s);
  for (int row = 1; row <= 24; ++row) ConsoleWrite(s, std::string(80, 'x'));
  ConsoleWrite(s, "Name: ABC");
  f.Send(s);
  EXPECT_EQ(f.Send(s), "");

  ConsoleWrite(s, "D");  // one character typed at the end of a line
  EXPECT_LE(f.Send(s).size(), 8u);
  ConsoleWrite(s, "\b \b");  // the editor's erasure
  const std::string erase = f.Send(s);
  EXPECT_LE(erase.size(), 8u);
  EXPECT_EQ(RowText(s, 25), "Name: ABC");

  CellAt(s, 40, 12) = Cell{'y', 0x1F};  // one changed cell elsewhere
  const std::string one = f.Send(s);
  EXPECT_LE(one.size(), 24u) << ::testing::PrintToString(one);
  CellAt(s, 41, 12) = Cell{'z', 0x4E};  // in another colour: the pen changes and comes back
  const std::string coloured = f.Send(s);
  EXPECT_LE(coloured.size(), 40u) << ::testing::PrintToString(coloured);
  ExpectShown(f.emulator, s);
}

TEST(TerminalOutput, PcCharactersShowAsTheirGlyphs) {
  CellScreen s;
  ConsoleWrite(s, "\xC9\xCD\x10\x11\x82\x7F\xDB");
  TermCaps caps;
  TermView view;
  EXPECT_NE(RenderFrame(CellScreen{}, s, caps, view).find("╔═►◄é⌂█"), std::string::npos);

  // A terminal that is not UTF-8 gets ASCII look-alikes, never raw PC bytes.
  caps.utf8 = false;
  TermView ascii_view;
  const std::string plain = RenderFrame(CellScreen{}, s, caps, ascii_view);
  for (unsigned char b : plain) EXPECT_LT(b, 0x80);
  EXPECT_NE(plain.find("+=><e"), std::string::npos) << plain;
}

TEST(TerminalOutput, UntouchedCellsAreNeverPainted) {
  CellScreen prev;
  CellScreen next;
  CellAt(next, 5, 5) = Cell{'Q', 0x1F};  // changed, but not by the program
  TermCaps caps;
  TermView view;
  view.cursor_col = 1;
  view.cursor_row = 1;
  EXPECT_EQ(RenderFrame(prev, next, caps, view), "");
}

TEST(TerminalOutput, AttributesWithoutColours) {
  TermCaps mono;
  mono.colors = 2;
  EXPECT_EQ(FullSgr(0x07, mono), "\x1b[m");
  EXPECT_EQ(FullSgr(0x0F, mono), "\x1b[0;1m");
  EXPECT_EQ(FullSgr(0x70, mono), "\x1b[0;7m");
  EXPECT_EQ(FullSgr(0x87, mono), "\x1b[0;5m");
  TermCaps eight;
  eight.colors = 8;
  eight.bright_sgr = false;
  EXPECT_EQ(FullSgr(0x1E, eight), "\x1b[0;1;33;44m");  // bright as bold
}

TEST(TerminalOutput, ScrollingMovesTheTerminalToo) {
  Frames f;
  CellScreen s;
  GotoXY(s, 1, 25);
  ConsoleWrite(s, "last");
  f.Send(s);
  ConsoleWrite(s, "\r\nnew");
  const std::string out = f.Send(s);
  EXPECT_NE(out.find('\n'), std::string::npos);
  EXPECT_LT(out.size(), 40u);  // a line feed, not a repaint
  ExpectShown(f.emulator, s);
}

TEST(TerminalOutput, OriginForCursor) {
  EXPECT_EQ(OriginForCursor(1, 25), 1);
  EXPECT_EQ(OriginForCursor(25, 25), 1);
  EXPECT_EQ(OriginForCursor(40, 50), 16);  // the cursor on the screen's last row
  EXPECT_EQ(OriginForCursor(3, 50), 1);
  EXPECT_EQ(OriginForCursor(10, 20), -4);  // a short terminal shows the bottom rows
}

}  // namespace
}  // namespace host
