#include "host/terminal_output.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <string>

#include "host/cell_screen.h"
#include "host/cp437.h"
#include "host/tty.h"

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

// The strings of a terminfo entry, as the console takes them at start.
TermCaps CapsOf(const char* term) {
  tty::TerminalInfo info = tty::LoadTerminalInfo(term, -1);
  EXPECT_TRUE(info.found) << term;
  return info.caps;
}

// Every touched cell of the screen as the emulator shows it: glyph, colours (or, without
// colours, bold and reverse), blink, and the cursor where the program has it.
void ExpectShown(const Emulator& e, const CellScreen& s, const TermCaps& caps) {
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
      const int bg = (want.attr >> 4) & 7;
      const bool bright = (fg & 8) != 0;
      EXPECT_EQ(got.attrs.blink != 0, (want.attr & 0x80) != 0);
      if (caps.colors < 8) {
        EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&got.fg));
        EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&got.bg));
        EXPECT_EQ(got.attrs.bold != 0, bright);
        EXPECT_EQ(got.attrs.reverse != 0, bg != 0);
        continue;
      }
      EXPECT_EQ(got.attrs.bold != 0, bright && caps.colors < 16);
      if (fg == 7) {
        EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&got.fg));
      } else {
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.fg));
        EXPECT_EQ(got.fg.indexed.idx, kAnsiOfDos[fg & 7] + (caps.colors >= 16 ? fg & 8 : 0));
      }
      if (bg == 0 && fg != 0) {
        EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&got.bg));
      } else {
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.bg));
        EXPECT_EQ(got.bg.indexed.idx, kAnsiOfDos[bg]);
      }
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

// Random edits of every kind (text, colours, cursor moves, erasures, video writes, scrolling),
// each frame checked on the emulator.
void ExpectEveryEditShown(const TermCaps& caps) {
  Frames f;
  f.caps = caps;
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
    ExpectShown(f.emulator, s, f.caps);
    if (::testing::Test::HasFailure()) return;
    EXPECT_EQ(f.Send(s), "") << "an unchanged redraw sends nothing";
  }
  EXPECT_GT(s.scrolls, 0u);
}

TEST(TerminalOutput, EveryEditReachesTheTerminalAsTheScreenHasIt) {
  ExpectEveryEditShown(TermCaps{});  // no terminfo entry: ANSI
  for (const char* term : {"xterm-256color", "screen", "linux", "vt100"}) {
    SCOPED_TRACE(term);
    ExpectEveryEditShown(CapsOf(term));
  }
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
  ExpectShown(f.emulator, s, f.caps);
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

TEST(TerminalOutput, PensAreMadeOfTheEntrysStrings) {
  // Without colours (vt100) a bright foreground is bold and a background reverse; with eight
  // (linux, screen) bright is bold; with 256 bright is a colour of its own. Padding ($<2>) is
  // left out.
  const struct {
    const char* term;  // "": no entry, ANSI
    uint8_t attr;
    std::string pen;
  } cases[] = {
      {"vt100", 0x07, "\x1b[m\x0f"},
      {"vt100", 0x0F, "\x1b[m\x0f\x1b[1m"},
      {"vt100", 0x70, "\x1b[m\x0f\x1b[7m"},
      {"vt100", 0x9E, "\x1b[m\x0f\x1b[1m\x1b[5m\x1b[7m"},
      {"linux", 0x07, "\x1b[m\x0f"},
      {"linux", 0x1E, "\x1b[m\x0f\x1b[1m\x1b[33m\x1b[44m"},
      {"linux", 0x8C, "\x1b[m\x0f\x1b[1m\x1b[5m\x1b[31m"},
      {"screen", 0x4F, "\x1b[m\x0f\x1b[1m\x1b[37m\x1b[41m"},
      {"xterm-256color", 0x1E, "\x1b(B\x1b[m\x1b[93m\x1b[44m"},
      {"xterm-256color", 0x00, "\x1b(B\x1b[m\x1b[30m\x1b[40m"},  // black on black stays hidden
      {"", 0x07, "\x1b[m"},
      {"", 0x8C, "\x1b[m\x1b[5m\x1b[91m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.term << " attr " << int{c.attr});
    const TermCaps caps = *c.term ? CapsOf(c.term) : TermCaps{};
    EXPECT_EQ(FullSgr(c.attr, caps), c.pen);
  }
}

TEST(TerminalOutput, WithoutColoursOnlyBoldReverseAndBlinkAreSent) {
  CellScreen s;
  for (int attr = 0; attr < 256; ++attr) {
    s.text_attr = static_cast<uint8_t>(attr);
    ConsoleWrite(s, "x");
  }
  const TermCaps vt100 = CapsOf("vt100");
  TermView view;
  const std::string out = RenderFrame(CellScreen{}, s, vt100, view);
  EXPECT_EQ(out.find("$<"), std::string::npos) << "padding reached the terminal";
  int pens = 0;
  for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    const size_t end = out.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || out[end] != 'm') continue;
    const std::string sgr = out.substr(at, end + 1 - at);
    ++pens;
    EXPECT_TRUE(sgr == "\x1b[m" || sgr == "\x1b[1m" || sgr == "\x1b[5m" || sgr == "\x1b[7m") << sgr;
  }
  EXPECT_GT(pens, 4);
}

TEST(TerminalOutput, CursorStringsAreTheEntrysOwn) {
  // vt52 places the cursor with ESC Y and two characters and has single steps only.
  CellScreen s;
  GotoXY(s, 10, 5);
  ConsoleWrite(s, "ab");
  const TermCaps vt52 = CapsOf("vt52");
  TermView view;
  EXPECT_EQ(RenderFrame(CellScreen{}, s, vt52, view).substr(0, 4), "\x1bY$)");
  CellScreen left = s;
  GotoXY(left, 11, 5);
  EXPECT_EQ(RenderFrame(s, left, vt52, view), "\033D");

  // screen steps up with a reverse index; linux hides the cursor with two strings.
  CellScreen up = s;
  GotoXY(up, 12, 4);
  TermView screen_view;
  screen_view.cursor_col = 12;
  screen_view.cursor_row = 5;
  EXPECT_EQ(RenderFrame(s, up, CapsOf("screen"), screen_view), "\x1bM");
  CellScreen hidden = up;
  hidden.cursor_visible = false;
  EXPECT_EQ(RenderFrame(up, hidden, CapsOf("linux"), screen_view), "\x1b[?25l\x1b[?1c");
}

TEST(TerminalOutput, ColoursNumberedThePcWay) {
  // An entry with setf/setb only numbers colours as the PC does (1 blue); here xterm's own.
  Frames f;
  f.caps.colors = 8;
  f.caps.setaf = "\x1b[3%?%p1%{1}%=%t4%e%p1%{3}%=%t6%e%p1%{4}%=%t1%e%p1%{6}%=%t3%e%p1%d%;m";
  f.caps.setab = "\x1b[4%?%p1%{1}%=%t4%e%p1%{3}%=%t6%e%p1%{4}%=%t1%e%p1%{6}%=%t3%e%p1%d%;m";
  f.caps.pc_colour_order = true;
  CellScreen s;
  for (int attr : {0x1E, 0x4C, 0x35, 0x62, 0x07, 0x70}) {
    s.text_attr = static_cast<uint8_t>(attr);
    ConsoleWrite(s, "x");
  }
  f.Send(s);
  ExpectShown(f.emulator, s, f.caps);
}

TEST(TerminalOutput, EntriesWithoutAStringKeepTheDefault) {
  const tty::TerminalInfo none = tty::LoadTerminalInfo("no-such-terminal", -1);
  EXPECT_FALSE(none.found);
  EXPECT_TRUE(none.addressable);
  EXPECT_EQ(none.caps.cup, TermCaps{}.cup);
  const TermCaps vt100 = CapsOf("vt100");
  EXPECT_EQ(vt100.civis, TermCaps{}.civis);  // vt100 has none
  EXPECT_EQ(vt100.cup, "\x1b[%i%p1%d;%p2%dH");
  EXPECT_FALSE(tty::LoadTerminalInfo("dumb", -1).addressable);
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
  ExpectShown(f.emulator, s, f.caps);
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
