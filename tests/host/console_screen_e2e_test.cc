// What the host console shows in a real terminal: console_probe in a pseudo-terminal in front
// of libvterm.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"

namespace harness {
namespace {

using host::testing::ScratchDir;

std::string Probe() { return BinPath("console_probe"); }

SessionOptions ProbeArgs(std::vector<std::string> args, std::string term = "xterm-256color") {
  SessionOptions o;
  o.args = std::move(args);
  o.term = std::move(term);
  return o;
}

TEST(ConsoleScreen, PcCharactersShowAsTheirGlyphs) {
  // Box drawing, the triangles 16 and 17 (glyphs when written at the cursor, not controls),
  // an accented letter and the house of 127.
  TerminalSession s(Probe(), ProbeArgs({"clear", "goto", "3", "2", "write",
                                        "\xC9\xCD\xBB\x10\x11\x82\x7F", "wait"}));
  ASSERT_TRUE(s.WaitForText("\u2554\u2550\u2557\u25BA\u25C4\u00E9\u2302")) << s.ScreenText();
  EXPECT_EQ(s.Cell(3, 2).text, "\u2554");
  EXPECT_EQ(s.Cell(6, 2).text, "\u25BA");
  EXPECT_EQ(s.Cell(7, 2).text, "\u25C4");
  s.Type("x");
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(ConsoleScreen, WithoutUtf8TheGlyphsBecomeAsciiLookAlikes) {
  SessionOptions o =
      ProbeArgs({"clear", "write", "\xC9\xCD\xBB\x10\x11", "line", "", "write", "DONE", "wait"});
  o.env = {{"LANG", "C"}};
  TerminalSession s(Probe(), o);
  ASSERT_TRUE(s.WaitForText("DONE")) << s.ScreenText();
  for (char c : s.Output())
    EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "a raw PC byte reached the terminal";
  std::string row = s.RowText(1);
  ASSERT_EQ(row.size(), 5u) << row;
  for (char c : row) EXPECT_NE(c, ' ') << row;
  s.Type("x");
  EXPECT_EQ(s.WaitForExit(), 0);
}

struct AttrCase {
  const char* term;
  int attr;
  int fg;  // -2: either the default or 7 (light grey is the usual default)
  int bg;  // -2: either the default or 0 (black is the usual default)
  bool bold;
  bool blink;
  bool reverse = false;
};

TEST(ConsoleScreen, TextAttributesGiveColoursAndBlink) {
  // PC colour order differs from ANSI (PC 1 is blue, ANSI 1 red); bright foregrounds use
  // SGR 90-97 on a 16-colour terminal and bold on an 8-colour one.
  const AttrCase cases[] = {
      {"xterm-256color", 0x1E, 11, 4, false, false},  // yellow on blue
      {"xterm-256color", 0x8C, 9, -2, false, true},   // blinking light red on black
      {"xterm-256color", 0x4F, 15, 1, false, false},  // white on red
      {"xterm-256color", 0x70, 0, 7, false, false},   // black on light grey
      {"xterm-256color", 0x07, -2, -2, false, false},
      {"xterm-256color", 0x12, 2, 4, false, false},  // green on blue
      {"xterm-256color", 0x35, 5, 6, false, false},  // magenta on cyan
      {"xterm-256color", 0xE3, 6, 3, false, true},   // blinking cyan on brown
      {"xterm", 0x1E, 3, 4, true, false},
      {"xterm", 0x8C, 1, -2, true, true},
      {"xterm", 0x14, 1, 4, false, false},
      // The entries' own strings: screen and linux have eight colours, vt100 none.
      {"screen", 0x1E, 3, 4, true, false},
      {"linux", 0x8C, 1, -2, true, true},
      {"linux", 0x07, -2, -2, false, false},
      {"vt100", 0x70, -1, -1, false, false, true},
      {"vt100", 0x8F, -1, -1, true, true},
  };
  for (const char* term : {"xterm-256color", "xterm", "screen", "linux", "vt100"}) {
    std::vector<std::string> args{"clear"};
    int row = 1;
    for (const AttrCase& c : cases) {
      if (std::string(c.term) != term) continue;
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02X", c.attr);
      args.insert(args.end(), {"goto", "5", std::to_string(row++), "attr", hex, "write", "X"});
    }
    args.insert(args.end(), {"attr", "07", "goto", "1", "24", "write", "READY", "wait"});
    TerminalSession s(Probe(), ProbeArgs(args, term));
    ASSERT_TRUE(s.WaitForText("READY")) << term;
    row = 1;
    for (const AttrCase& c : cases) {
      if (std::string(c.term) != term) continue;
      SCOPED_TRACE(std::string(term) + " attr " + std::to_string(c.attr));
      ScreenCell cell = s.Cell(5, row++);
      EXPECT_EQ(cell.text, "X");
      if (c.fg == -2) {
        EXPECT_TRUE(cell.fg == -1 || cell.fg == 7) << cell.fg;
      } else {
        EXPECT_EQ(cell.fg, c.fg);
      }
      if (c.bg == -2) {
        EXPECT_TRUE(cell.bg == -1 || cell.bg == 0) << cell.bg;
      } else {
        EXPECT_EQ(cell.bg, c.bg);
      }
      EXPECT_EQ(cell.bold, c.bold);
      EXPECT_EQ(cell.blink, c.blink);
      EXPECT_EQ(cell.reverse, c.reverse);
    }
    s.Type("x");
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

TEST(ConsoleScreen, CursorIsWhereTheProgramPutIt) {
  TerminalSession s(Probe(), ProbeArgs({"clear", "goto", "30", "12", "write", "AB", "wait", "line",
                                        "", "write", "xyz", "wait", "goto", "80", "25", "wait"}));
  ASSERT_TRUE(s.WaitForText("AB"));
  EXPECT_TRUE(s.WaitUntil([&] { return s.CursorCol() == 32 && s.CursorRow() == 12; }))
      << s.CursorCol() << "," << s.CursorRow();
  EXPECT_EQ(s.Cell(30, 12).text, "A");
  s.Type("x");
  ASSERT_TRUE(s.WaitForText("xyz"));
  EXPECT_TRUE(s.WaitUntil([&] { return s.CursorCol() == 4 && s.CursorRow() == 13; }))
      << s.CursorCol() << "," << s.CursorRow();
  EXPECT_EQ(s.Cell(1, 13).text, "x");
  s.Type("x");
  EXPECT_TRUE(s.WaitUntil([&] { return s.CursorCol() == 80 && s.CursorRow() == 25; }))
      << s.CursorCol() << "," << s.CursorRow();
  s.Type("x");
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(ConsoleScreen, EditorStyleErasureBlanksTheCellAndStepsBack) {
  // Backspace, blank, backspace at the cursor, as a line editor erases.
  TerminalSession s(Probe(), ProbeArgs({"clear", "goto", "1", "3", "write", "Name: ", "edit"}));
  ASSERT_TRUE(s.WaitForText("Name:"));
  s.TypeText("abc");
  ASSERT_TRUE(s.WaitForText("Name: abc"));
  s.Type(key::kBackspace);
  EXPECT_TRUE(s.WaitUntil([&] { return s.RowText(3) == "Name: ab" && s.CursorCol() == 9; }))
      << s.RowText(3) << " cursor " << s.CursorCol();
  s.Type(key::kBackspace);
  s.Type(key::kBackspace);
  s.Type(key::kBackspace);  // nothing left to erase: the prompt stays
  s.TypeText("xy");
  ASSERT_TRUE(s.WaitForText("Name: xy")) << s.ScreenText();
  EXPECT_EQ(s.CursorCol(), 9);
  s.Type(key::kEnter);
  EXPECT_TRUE(s.WaitForText("LINE=xy")) << s.ScreenText();
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(ConsoleScreen, LineEditorErasesOnTheTerminal) {
  TerminalSession s(Probe(), ProbeArgs({"clear", "lineedit", "20"}));
  ASSERT_TRUE(s.WaitForText(">"));
  s.TypeText("hello");
  ASSERT_TRUE(s.WaitForText("> hello"));
  s.Type(key::kBackspace);
  s.Type(key::kBackspace);
  EXPECT_TRUE(s.WaitUntil([&] { return s.RowText(1) == "> hel" && s.CursorCol() == 6; }))
      << s.RowText(1) << " cursor " << s.CursorCol();
  s.Type(key::kEnter);
  EXPECT_TRUE(s.WaitForText("LINE=hel")) << s.ScreenText();
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(ConsoleScreen, UnchangedRedrawSendsNothingAndAChangedCellShows) {
  ScratchDir dir;
  const std::string report = dir.File("report");
  TerminalSession s(Probe(), ProbeArgs({"--report", report, "screen"}));
  auto reached = [&](const std::string& step) {
    return s.WaitUntil([&] { return dir.Read("report").find(step) != std::string::npos; });
  };
  ASSERT_TRUE(reached("filled 1"));
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(80, 25).text == "Z"; })) << s.ScreenText();
  EXPECT_EQ(s.RowText(1),
            "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZAB");
  EXPECT_EQ(s.Cell(41, 13).text, "*");
  EXPECT_EQ(s.Cell(1, 2).bg, 4);  // attribute 0x17: light grey on blue
  s.Settle();

  size_t mark = s.OutputMark();
  s.Type("r");
  ASSERT_TRUE(reached("r 2"));
  s.Settle();
  EXPECT_EQ(s.Output().substr(mark), "") << "an unchanged redraw reached the terminal";

  s.Type("c");
  ASSERT_TRUE(reached("c 3"));
  EXPECT_TRUE(s.WaitUntil([&] { return s.Cell(41, 13).text == "#"; }));
  EXPECT_EQ(s.Cell(41, 13).bg, 1);  // row 13: attribute 0x47, red (PC 4) behind it
  EXPECT_EQ(s.Cell(40, 13).text, "Z");
  EXPECT_EQ(s.Cell(42, 13).text, "B");

  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
  // No alternate screen: what the program drew stays on the terminal after it ends.
  EXPECT_EQ(s.Output().find("\x1b[?1049h"), std::string::npos);
  EXPECT_EQ(s.Output().find("\x1b[?47h"), std::string::npos);
  EXPECT_EQ(s.Cell(41, 13).text, "#");
  EXPECT_TRUE(s.CursorVisible());
}

// The screen lies over the terminal with its cursor where the shell left it (a terminal taller
// than the screen shows it in the 25 rows up to there), whatever the program does first: write
// at the cursor, place it, clear the screen or write video memory.
TEST(ConsoleScreen, TheScreenLiesWhereTheShellLeftTheCursor) {
  struct Case {
    int rows;
    int lines;  // the shell's lines before the program: its cursor starts below them
    std::vector<std::string> first;
    int col, row;  // where the first character the program writes shows
  };
  const Case cases[] = {
      {24, 10, {"write", "HERE"}, 1, 11},
      {25, 30, {"write", "HERE"}, 1, 25},
      {40, 30, {"write", "HERE"}, 1, 31},
      {24, 10, {"goto", "5", "3", "write", "G"}, 5, 3},
      {40, 5, {"goto", "5", "3", "write", "G"}, 5, 3},
      {40, 30, {"goto", "5", "3", "write", "G"}, 5, 9},
      {25, 30, {"clear", "write", "C"}, 1, 1},
      {40, 30, {"clear", "write", "C"}, 1, 7},
      {24, 10, {"poke", "0", "5007", "flush"}, 1, 1},
      {40, 30, {"poke", "0", "5007", "flush"}, 1, 7},
  };
  for (const Case& c : cases) {
    std::string steps;
    for (const std::string& a : c.first) steps += a + " ";
    SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.lines) + " lines, " + steps);
    SessionOptions o;
    o.rows = c.rows;
    o.args = {"-c",
              "i=0; while [ $i -lt " + std::to_string(c.lines) +
                  " ]; do i=$((i+1)); echo L$i; done; exec \"$0\" \"$@\"",
              Probe()};
    o.args.insert(o.args.end(), c.first.begin(), c.first.end());
    o.args.insert(o.args.end(), {"write", "!", "wait"});
    TerminalSession s("/bin/sh", o);
    ASSERT_TRUE(s.WaitForText("!")) << s.ScreenText();
    const std::string first = c.first[c.first.size() - 1 - (c.first.back() == "flush")];
    EXPECT_EQ(s.Cell(c.col, c.row).text, first == "5007" ? "P" : first.substr(0, 1))
        << s.ScreenText();
    // The shell's lines above the screen stay.
    const int origin = std::max(1, std::min(c.lines + 1, c.rows) - 24);
    if (origin > 1) {
      EXPECT_EQ(s.RowText(origin - 1), "L" + std::to_string(origin - 1));
    }
    s.Type("x");
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// The answer to the cursor query is never taken for a key, nor left for the shell, even when
// the program needs no answer (it clears the screen first) or ends before reading a key. At
// row 1, column 2 the answer reads as Shift-F3.
TEST(ConsoleScreen, TheCursorQuerysAnswerIsNoKeyAndNothingLeftForTheShell) {
  TerminalSession s("/bin/sh", {.args = {"-c",
                                         "printf x; \"$0\" clear write READY keys; printf x; "
                                         "\"$0\" clear write DONE; stty raw min 0 time 5; "
                                         "echo LEFT:$(od -An -c)",
                                         Probe()}});
  ASSERT_TRUE(s.WaitForText("READY"));
  s.Type("a");
  ASSERT_TRUE(s.WaitForText("KEY 97."));
  s.Type("q");
  ASSERT_TRUE(s.WaitForText("LEFT:")) << s.ScreenText();
  EXPECT_EQ(s.Output().find("KEY 0 86."), std::string::npos);
  EXPECT_EQ(s.WaitForExit(), 0);
  const std::string screen = s.ScreenText();
  const std::string left = screen.substr(screen.find("LEFT:") + 5);
  EXPECT_EQ(left.substr(0, left.find('\n')), "") << screen;
}

// A resize is painted at once: while a key is waited for and during a timed wait, before the
// wait is over.
TEST(ConsoleScreen, AResizeIsPaintedAtOnceWhileTheProgramWaits) {
  TerminalSession s(Probe(), ProbeArgs({"clear", "write", "READY", "wait", "write", " WAITING",
                                        "delay", "60000", "write", "LATE"}));
  ASSERT_TRUE(s.WaitForText("READY"));
  ASSERT_TRUE(s.WaitForInputWait());
  s.Resize(70, 25);
  EXPECT_TRUE(s.WaitForText("console_probe needs a terminal of at least 80x1; this one is 70x25."))
      << s.ScreenText();
  s.Resize(80, 25);
  EXPECT_TRUE(s.WaitUntil([&] { return s.RowText(1) == "READY"; })) << s.ScreenText();
  s.Type("k");
  ASSERT_TRUE(s.WaitForText("READY WAITING")) << s.ScreenText();  // as the long wait begins
  s.Resize(60, 20);
  EXPECT_TRUE(s.WaitForText("60x20.", std::chrono::milliseconds(5000))) << s.ScreenText();
  s.Resize(80, 24);
  EXPECT_TRUE(s.WaitUntil([&] { return s.RowText(1) == "READY WAITING"; })) << s.ScreenText();
  EXPECT_EQ(s.ScreenText().find("LATE"), std::string::npos);
  s.Signal(SIGTERM);
  EXPECT_EQ(s.WaitForExit(), 128 + SIGTERM);
}

}  // namespace
}  // namespace harness
