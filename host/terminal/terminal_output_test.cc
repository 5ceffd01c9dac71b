#include "host/terminal/terminal_output.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "host/terminal/cell_screen.h"
#include "host/terminal/cp437.h"
#include "host/terminal/pen.h"
#include "host/terminal/size_notice.h"
#include "host/terminal/tty.h"
#include "host/testing/pc_colours.h"
#include "host/testing/term_caps.h"
#include "host/testing/terminal_emulator.h"

namespace host {
namespace {

using testing::CapsOf;

// The PC's colours as RGB, and the nearest of xterm's 256-colour palette (16 is 000000, 19
// 0000AF, 130 AF5F00, 248 A8A8A8, 240 585858, 231 FFFFFF, ...). libvterm's cube is not
// xterm's, so the index is what is compared there.
using testing::kAnsiOfPc;
using testing::kPcOn256;
using testing::kPcRgb;

// Every touched cell of the screen that the view shows as the emulator shows it: glyph,
// colours (or, without colours, bold and reverse), blink, and the cursor where the program has
// it. A blank shows only its background. In the palette's colours: a full-screen program's
// never the terminal's defaults, the PC's own as the PC showed them.
void ExpectShown(const testing::Emulator& e, const CellScreen& s, const TermCaps& caps,
                 const TermView& view = TermView{}, Palette palette = Palette::kTheme) {
  const bool explicit_colours = palette != Palette::kTheme;
  for (int row = 1; row <= kScreenRows; ++row) {
    const int trow = view.origin_row + row - 1;
    if (trow < 1 || trow > e.rows()) continue;
    for (int col = 1; col <= kScreenCols; ++col) {
      const int i = (row - 1) * kScreenCols + col - 1;
      if (!s.touched[i]) continue;
      const host::Cell want = s.cells[i];
      const VTermScreenCell got = e.Cell(col, trow);
      // Cheap checks for every cell; the message is made only for a cell that fails.
      auto fail = [&](const char* what) {
        ADD_FAILURE() << what << " of cell " << col << "," << row << " on row " << trow << " (char "
                      << int{want.ch} << ", attr " << int{want.attr} << ")";
      };
      const char32_t glyph = Cp437ToUnicode(want.ch);
      if ((got.chars[0] == 0 ? U' ' : got.chars[0]) != glyph) return fail("glyph");
      const int fg = want.attr & 0x0F;
      const int bg = (want.attr >> 4) & 7;
      const bool bright = (fg & 8) != 0;
      const bool blank = want.ch == ' ' || want.ch == 0 || want.ch == 255;
      if (!blank && (got.attrs.blink != 0) != ((want.attr & 0x80) != 0)) return fail("blink");
      if (caps.colors < 8) {
        if (!VTERM_COLOR_IS_DEFAULT_FG(&got.fg) || !VTERM_COLOR_IS_DEFAULT_BG(&got.bg))
          return fail("colour without colours");
        if (!(blank && bg == 0) && (got.attrs.bold != 0) != bright) return fail("bold");
        if ((got.attrs.reverse != 0) != (bg != 0)) return fail("reverse");
        continue;
      }
      if (palette == Palette::kRgb) {
        if (!VTERM_COLOR_IS_RGB(&got.bg) || e.Rgb(got.bg) != kPcRgb[bg]) return fail("background");
        if (!blank && (!VTERM_COLOR_IS_RGB(&got.fg) || e.Rgb(got.fg) != kPcRgb[fg]))
          return fail("foreground");
        if (got.attrs.bold) return fail("bold");
        continue;
      }
      if (palette == Palette::k256) {
        if (!VTERM_COLOR_IS_INDEXED(&got.bg) || got.bg.indexed.idx != kPcOn256[bg])
          return fail("background");
        if (!blank && (!VTERM_COLOR_IS_INDEXED(&got.fg) || got.fg.indexed.idx != kPcOn256[fg]))
          return fail("foreground");
        if (got.attrs.bold) return fail("bold");
        continue;
      }
      if (!blank && (got.attrs.bold != 0) != (bright && caps.colors < 16)) return fail("bold");
      const int index = kAnsiOfPc[fg & 7] + (caps.colors >= 16 ? fg & 8 : 0);
      if (!blank && fg == 7 && !explicit_colours) {
        if (!VTERM_COLOR_IS_DEFAULT_FG(&got.fg)) return fail("default foreground");
      } else if (!blank && (!VTERM_COLOR_IS_INDEXED(&got.fg) || got.fg.indexed.idx != index)) {
        return fail("foreground");
      }
      if (bg == 0 && fg != 0 && !explicit_colours) {
        if (!VTERM_COLOR_IS_DEFAULT_BG(&got.bg)) return fail("default background");
      } else if (!VTERM_COLOR_IS_INDEXED(&got.bg) || got.bg.indexed.idx != kAnsiOfPc[bg]) {
        return fail("background");
      }
    }
  }
  EXPECT_EQ(e.Cursor().col, s.cursor_col - 1);
  EXPECT_EQ(e.Cursor().row, view.origin_row + s.cursor_row - 2);
}

struct Frames {
  explicit Frames(int rows = kScreenRows, int cols = kScreenCols) : emulator(rows, cols) {
    view.term_rows = rows;
    view.term_cols = cols;
  }
  TermCaps caps;
  TermView view;
  ScreenUse use;
  CellScreen shown;
  testing::Emulator emulator;
  // Sends what changed since the last frame; returns the bytes.
  std::string Send(const CellScreen& next) {
    std::string out = RenderFrame(shown, next, caps, view, use);
    emulator.Feed(out);
    shown = next;
    return out;
  }
  // The terminal takes a new size, as after SIGWINCH.
  void Resize(int rows, int cols) {
    emulator.Resize(rows, cols);
    view.term_rows = rows;
    view.term_cols = cols;
    view.repaint = true;
    view.cursor_col = 0;
  }
  void Expect(const CellScreen& s) const {
    ExpectShown(emulator, s, caps, view, PaletteFor(caps, use));
  }
};

struct Size {
  int cols, rows;
};
// The sizes users' terminals have, and two too small for any program.
constexpr Size kSizes[] = {{80, 24}, {80, 25}, {100, 40}, {132, 50}, {79, 24}, {40, 12}};

// Random edits of every kind (text, colours, cursor moves, erasures, video writes, scrolling),
// each frame checked on the emulator; with `resizes`, the terminal takes one of kSizes now and
// then.
void ExpectEveryEditShown(const TermCaps& caps, Size size = {80, 25}, bool full_screen = false,
                          bool resizes = false, bool pc_colours = false) {
  Frames f(size.rows, size.cols);
  f.caps = caps;
  f.use.full_screen = full_screen;
  f.use.pc_colours = pc_colours;
  f.use.min_rows = 24;
  f.view.cursor_col = 1;
  f.view.cursor_row = 1;
  CellScreen s;
  uint32_t seed = 12345 + size.rows;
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
    if (resizes && next(40) == 0) {
      const Size to = kSizes[next(std::size(kSizes))];
      f.Resize(to.rows, to.cols);
    }
    SCOPED_TRACE(::testing::Message()
                 << "step " << step << " at " << f.view.term_cols << "x" << f.view.term_rows);
    f.Send(s);
    if (!ViewFits(f.view, f.use)) {
      EXPECT_EQ(f.emulator.Row(1), NoticeLines(f.use, f.view.term_cols, f.view.term_rows)[0]);
    } else {
      f.Expect(s);
      const int crow = f.view.origin_row + s.cursor_row - 1;
      EXPECT_TRUE(crow >= 1 && crow <= f.view.term_rows) << "the cursor's row is shown";
    }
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

TEST(TerminalOutput, EveryEditReachesTerminalsOfEverySizeAndThroughResizes) {
  for (const char* term : {"", "xterm-256color", "screen", "linux"}) {
    const TermCaps caps = *term ? CapsOf(term) : TermCaps{};
    for (const Size size : {Size{80, 24}, Size{100, 40}, Size{132, 50}}) {
      for (bool full_screen : {false, true}) {
        SCOPED_TRACE(::testing::Message() << term << " " << size.cols << "x" << size.rows
                                          << (full_screen ? " full screen" : " line program"));
        ExpectEveryEditShown(caps, size, full_screen, true);
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

// A program that shows the PC's own colours gets them as RGB on a terminal that takes 24-bit
// colour, as the nearest of 256 on a 256-colour one, and as palette indexes on 8 or 16.
TEST(TerminalOutput, ThePcsOwnColoursAsThePcShowedThem) {
  TermCaps rgb = CapsOf("xterm-256color");
  rgb.rgb = true;
  TermCaps sixteen = CapsOf("xterm-256color");
  sixteen.colors = 16;
  const ScreenUse pc{.full_screen = true, .pc_colours = true};
  const ScreenUse full{.full_screen = true};
  const struct {
    const char* what;
    TermCaps caps;
    ScreenUse use;
    Palette palette;
  } cases[] = {
      {"truecolor", rgb, pc, Palette::kRgb},
      {"256 colours", CapsOf("xterm-256color"), pc, Palette::k256},
      {"16 colours", sixteen, pc, Palette::kIndexes},
      {"the Linux console", CapsOf("linux"), pc, Palette::kIndexes},
      {"no colours", CapsOf("vt100"), pc, Palette::kIndexes},
      {"a full-screen program of its own colours", rgb, full, Palette::kIndexes},
      {"a line program", rgb, ScreenUse{}, Palette::kTheme},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PaletteFor(c.caps, c.use), c.palette);
    ExpectEveryEditShown(c.caps, {80, 24}, c.use.full_screen, true, c.use.pc_colours);
    if (::testing::Test::HasFailure()) return;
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

// Blanks inside a row that change their look (a sample's text blinking, a field's colour) are
// erased as one run where the terminal can, and written where it cannot.
TEST(TerminalOutput, ARunOfBlanksInsideARowIsErasedAsOne) {
  for (const char* term : {"xterm-256color", "vt100"}) {
    SCOPED_TRACE(term);
    Frames f;
    f.caps = CapsOf(term);
    f.use.full_screen = true;
    CellScreen s;
    s.text_attr = 0x1E;
    ClearScreen(s);
    GotoXY(s, 5, 3);
    ConsoleWrite(s, "LABEL" + std::string(20, ' ') + "LPT1");
    f.Send(s);
    for (int col = 5; col <= 33; ++col) CellAt(s, col, 3).attr = 0x4E;
    const std::string out = f.Send(s);
    f.Expect(s);
    const bool erased = out.find("\x1b[20X") != std::string::npos;
    EXPECT_EQ(erased, !f.caps.ech.empty()) << ::testing::PrintToString(out);
    if (erased) {
      EXPECT_LT(out.size(), 40u) << ::testing::PrintToString(out);
    }
  }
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
  const tty::TerminalInfo none = tty::LoadTerminalInfo("no-such-terminal");
  EXPECT_FALSE(none.found);
  EXPECT_TRUE(none.addressable);
  EXPECT_EQ(none.caps.cup, TermCaps{}.cup);
  const TermCaps vt100 = CapsOf("vt100");
  EXPECT_EQ(vt100.civis, TermCaps{}.civis);  // vt100 has none
  EXPECT_EQ(vt100.cup, "\x1b[%i%p1%d;%p2%dH");
  EXPECT_FALSE(tty::LoadTerminalInfo("dumb").addressable);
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

// Where a repaint puts the view: at the bottom of a tall terminal, around the cursor on a short.
int PlaceOfView(int term_rows, int cursor_row) {
  return term_rows >= kScreenRows ? term_rows - kScreenRows + 1
                                  : std::min(1, term_rows - cursor_row + 1);
}

// A line program's rows in order: "row 1", "row 2", ...
void WriteRows(CellScreen& s, int from, int to) {
  for (int n = from; n <= to; ++n) ConsoleWrite(s, "row " + std::to_string(n) + "\r\n");
}

TEST(TerminalOutput, OnAShortTerminalTheViewFollowsTheCursorAndNothingIsLost) {
  Frames f(24, 80);
  f.use.min_rows = 22;
  CellScreen s;
  ClearScreen(s);
  ConsoleWrite(s, "Job file name: ");
  f.Send(s);
  EXPECT_EQ(f.emulator.Row(1), "Job file name:") << "the first row is shown";
  f.Expect(s);
  // One row a frame, then many in one frame: the rows that leave the view go to the
  // scrollback, in order, as they were shown.
  ConsoleWrite(s, "\r\n");
  for (int n = 1; n <= 30; ++n) {
    WriteRows(s, n, n);
    f.Send(s);
    f.Expect(s);
  }
  WriteRows(s, 31, 60);
  f.Send(s);
  f.Expect(s);
  std::vector<std::string> all = f.emulator.scrollback();
  for (int row = 1; row <= 24; ++row) all.push_back(f.emulator.Row(row));
  EXPECT_EQ(all.front(), "Job file name:");
  // Rows 27 to 36 scrolled off the screen itself within the last frame, before any was shown.
  for (int n = 1; n <= 26; ++n) EXPECT_EQ(all[n], "row " + std::to_string(n));
  EXPECT_EQ(all[all.size() - 2], "row 60");
  EXPECT_EQ(all.back(), "");
  // A cleared screen brings the view back to the top, whole.
  ClearScreen(s);
  ConsoleWrite(s, "Field  1: value");
  f.Send(s);
  EXPECT_EQ(f.emulator.Row(1), "Field  1: value");
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(f.emulator.Row(row), "") << row;
  f.Expect(s);
  // A row written while off the terminal is painted when it comes in.
  GotoXY(s, 1, 25);
  ConsoleWrite(s, "written below");
  GotoXY(s, 1, 2);
  f.Send(s);
  GotoXY(s, 1, 25);
  ConsoleWrite(s, "\r\n");
  f.Send(s);
  EXPECT_EQ(f.emulator.Row(23), "written below");
  f.Expect(s);
}

TEST(TerminalOutput, AResizeRepaintsTheWholeViewInAtMostOneFullFrame) {
  for (bool full_screen : {false, true}) {
    SCOPED_TRACE(full_screen ? "full screen" : "line program");
    CellScreen s;
    s.text_attr = 0x1E;
    ClearScreen(s);
    for (int row = 1; row <= 25; ++row) {
      GotoXY(s, 1, row);
      s.text_attr = static_cast<uint8_t>(0x07 + 0x10 * (row % 8));
      ConsoleWrite(s, "row " + std::to_string(row) + std::string(40 + row, '*'));
    }
    GotoXY(s, 10, 25);
    Frames f(25, 80);
    f.use.full_screen = full_screen;
    f.use.min_rows = 24;
    f.Send(s);
    for (const Size to : kSizes) {
      SCOPED_TRACE(::testing::Message() << to.cols << "x" << to.rows);
      // A full frame: the view painted on a blank terminal of that size.
      Frames fresh(to.rows, to.cols);
      fresh.use = f.use;
      fresh.view.origin_row = PlaceOfView(to.rows, s.cursor_row);
      const size_t full_frame = fresh.Send(s).size();
      // What the emulator shows after it resized is its own affair (rows cut or kept).
      f.Resize(to.rows, to.cols);
      const std::string repaint = f.Send(s);
      // Wider than the screen or taller, the rest of the terminal is erased first.
      const size_t erase = to.cols == 80 && to.rows <= 25 ? 0 : 32;
      EXPECT_LE(repaint.size(), full_frame + erase);
      if (!ViewFits(f.view, f.use)) {
        EXPECT_EQ(f.emulator.Row(1), NoticeLines(f.use, to.cols, to.rows)[0]);
        EXPECT_EQ(f.Send(s), "") << "nothing more while the notice is up";
        continue;
      }
      f.Expect(s);
      for (int trow = 1; trow <= to.rows; ++trow) {
        const int row = trow - f.view.origin_row + 1;
        if (row < 1 || row > kScreenRows) {
          EXPECT_EQ(f.emulator.Row(trow), "") << trow;
        }
      }
      // Then a key costs what it always does.
      ConsoleWrite(s, "x");
      EXPECT_LE(f.Send(s).size(), 12u);
      ConsoleWrite(s, "\b \b");
      EXPECT_LE(f.Send(s).size(), 12u);
      f.Expect(s);
    }
  }
}

// After others wrote on the terminal (a shell, while the program was stopped), the repaint
// goes below their lines: on a tall terminal with room where they end, else with the terminal
// scrolled as far as the view (or the notice, which takes it all) needs; nothing they wrote is
// lost, and nothing is in the scrollback twice.
TEST(TerminalOutput, ARepaintAfterOthersWroteGoesBelowTheirLines) {
  const struct {
    Size size;
    int first_row;  // where the screen's first row is painted
  } cases[] = {{{80, 25}, 1}, {{80, 24}, 1}, {{100, 40}, 4}, {{100, 27}, 3}, {{70, 40}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size.cols << "x" << c.size.rows);
    Frames f(c.size.rows, c.size.cols);
    f.use.min_rows = 20;
    CellScreen s;
    ClearScreen(s);
    ConsoleWrite(s, "Job file name: ");
    f.Send(s);
    // The shell's three lines, from where the program left the cursor.
    f.emulator.Feed("\r\n[1]+  Stopped\r\n$ fg\r\n");
    f.view.repaint = true;
    f.view.cursor_col = 0;
    f.view.free_row = f.emulator.Cursor().row + 1;  // at its start: the shell's lines end above
    const std::string out = f.Send(s);
    std::vector<std::string> all = f.emulator.scrollback();
    for (int row = 1; row <= c.size.rows; ++row) all.push_back(f.emulator.Row(row));
    EXPECT_EQ(std::count(all.begin(), all.end(), "[1]+  Stopped"), 1) << out;
    EXPECT_EQ(std::count(all.begin(), all.end(), "$ fg"), 1);
    if (c.first_row == 0) {
      EXPECT_EQ(f.emulator.Row(1), NoticeLines(f.use, c.size.cols, c.size.rows)[0]);
      continue;
    }
    EXPECT_EQ(f.emulator.Row(c.first_row), "Job file name:");
    if (c.first_row > 1) {
      EXPECT_EQ(f.emulator.Row(c.first_row - 1), "$ fg");
    }
    f.Expect(s);
  }
}

TEST(TerminalOutput, AFullScreenProgramLeavesTheCursorOnAFreshLineBelowItsDrawing) {
  struct Case {
    Size size;
    int last_row;     // the lowest row drawn on
    int cursor_row;   // on the terminal afterwards
    size_t scrolled;  // rows that went into the scrollback
  } cases[] = {
      {{80, 25}, 25, 25, 1},  {{80, 25}, 24, 25, 0}, {{80, 24}, 25, 24, 1}, {{80, 24}, 23, 24, 0},
      {{100, 40}, 25, 26, 0}, {{80, 25}, 10, 11, 0}, {{80, 24}, 10, 11, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.size.cols << "x" << c.size.rows << " drawn to row " << c.last_row);
    Frames f(c.size.rows, c.size.cols);
    f.use.full_screen = true;
    f.use.pc_colours = true;
    f.caps = CapsOf("xterm-256color");
    f.caps.rgb = true;
    CellScreen s;
    ClearScreen(s);  // the rest is blanks on the PC's black, painted as such
    s.text_attr = 0x1F;
    for (int row = 1; row <= c.last_row; ++row) {
      GotoXY(s, 1, row);
      ConsoleWrite(s, "picture " + std::to_string(row));
    }
    GotoXY(s, 1, c.last_row);
    ConsoleWrite(s, std::string(70, ' '));  // blanks in a colour are drawn too
    GotoXY(s, 1, c.last_row);               // the view shows the last row
    f.view.repaint = true;                  // as the console's first frame is
    f.Send(s);
    const std::string last = f.emulator.Row(f.view.origin_row + c.last_row - 1);
    const int scrolled_before = static_cast<int>(f.emulator.scrollback().size());
    f.emulator.Feed(LeaveTerminal(s, f.caps, f.view, f.use));
    EXPECT_EQ(f.emulator.Cursor().col, 0);
    EXPECT_EQ(f.emulator.Cursor().row + 1, c.cursor_row);
    EXPECT_EQ(f.emulator.Row(c.cursor_row - 1), last);
    EXPECT_EQ(f.emulator.Row(c.cursor_row), "");
    EXPECT_EQ(f.emulator.scrollback().size() - scrolled_before, c.scrolled);
    // What the shell writes there and below is in its own colours.
    for (int row = c.cursor_row; row <= c.size.rows; ++row) {
      for (int col : {1, c.size.cols}) {
        const VTermScreenCell cell = f.emulator.Cell(col, row);
        EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) << "row " << row << " column " << col;
      }
    }
  }
}

TEST(TerminalOutput, OriginForCursor) {
  EXPECT_EQ(OriginForCursor(1, 25), 1);
  EXPECT_EQ(OriginForCursor(25, 25), 1);
  EXPECT_EQ(OriginForCursor(40, 50), 16);  // the cursor on the screen's last row
  EXPECT_EQ(OriginForCursor(3, 50), 1);
  EXPECT_EQ(OriginForCursor(10, 20), 1);  // a short terminal shows the top rows, and the cursor
}

}  // namespace
}  // namespace host
